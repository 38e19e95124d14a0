#pragma once
// The browser as the phone: touch feedback through the page's vibration call, where the
// browser has one (Android's Chrome does, Safari does not); silent elsewhere.

#include <string>

#include "engine/platform/Platform.h"

namespace pt {

class WebPlatform final : public Platform {
 public:
  explicit WebPlatform(std::string deviceModel) : deviceModel_(std::move(deviceModel)) {}

  std::string DeviceModel() const override { return deviceModel_; }
  // The presets are short pulses here.
  bool HapticsSupported() const override;

  // How long the vibrator runs for each feedback call; 0 for the frame-rate policy.
  static int PulseMilliseconds(const PlatformCall& call);

 protected:
  void OnCall(const PlatformCall& call) override;

 private:
  std::string deviceModel_;
  double buzzEnds_ = 0;  // when the buzz under way ends, in the page's milliseconds
};

}  // namespace pt
