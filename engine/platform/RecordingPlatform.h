#pragma once
// The test double: records every call the game makes, in order, muted ones included.

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Platform.h"

namespace pt {

class RecordingPlatform final : public Platform {
 public:
  explicit RecordingPlatform(std::string deviceModel = "Test Device", bool hapticsSupported = true)
      : deviceModel_(std::move(deviceModel)), hapticsSupported_(hapticsSupported) {}

  std::string DeviceModel() const override { return deviceModel_; }
  bool HapticsSupported() const override { return hapticsSupported_; }
  void SetDeviceModel(std::string model) { deviceModel_ = std::move(model); }
  void SetHapticsSupported(bool supported) { hapticsSupported_ = supported; }

  // Every call so far, oldest first.
  const std::vector<PlatformCall>& Calls() const { return calls_; }
  // The feedback calls only (vibration and presets), oldest first.
  std::vector<PlatformCall> FeedbackCalls() const;
  // Calls on one channel, muted ones included.
  int Count(PlatformChannel channel) const;
  void Clear() { calls_.clear(); }

 protected:
  void OnCall(const PlatformCall& call) override { calls_.push_back(call); }

 private:
  std::string deviceModel_;
  bool hapticsSupported_;
  std::vector<PlatformCall> calls_;
};

}  // namespace pt
