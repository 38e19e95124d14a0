#pragma once
// The desktop stand-in for a phone: the device model comes from a setting, and what a phone
// would buzz is written to the log, one line per signal.

#include <string>

#include "engine/platform/Platform.h"

namespace pt {

struct DesktopPlatformSettings {
  std::string deviceModel = "Desktop";  // lets a desktop run act as a particular phone
  bool hapticsSupported = true;         // so presets show in the log
};

class DesktopPlatform final : public Platform {
 public:
  explicit DesktopPlatform(DesktopPlatformSettings settings = {});

  std::string DeviceModel() const override { return settings_.deviceModel; }
  bool HapticsSupported() const override { return settings_.hapticsSupported; }

 protected:
  void OnCall(const PlatformCall& call) override;

 private:
  DesktopPlatformSettings settings_;
};

}  // namespace pt
