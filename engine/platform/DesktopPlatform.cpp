#include "engine/platform/DesktopPlatform.h"

#include <utility>

#include "engine/core/Log.h"

namespace pt {

DesktopPlatform::DesktopPlatform(DesktopPlatformSettings settings)
    : settings_(std::move(settings)) {}

void DesktopPlatform::OnCall(const PlatformCall& call) {
  // The frame-rate policy is read back by the front end; only feedback is logged here, at
  // debug level: a buzz a minute would bury the status line.
  if (!IsFeedback(call.channel) || call.muted) return;
  std::string line = std::string("platform: ") + ChannelName(call.channel);
  if (call.channel == PlatformChannel::VibratorPulse)
    line += " " + std::to_string(call.value) + " ms";
  Log::Debug(line);
}

}  // namespace pt
