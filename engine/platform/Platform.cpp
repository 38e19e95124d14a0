/*
 * Turns the game's requests into PlatformCall records and hands each to the subclass through
 * OnCall. Feedback requests go through one helper that stamps them with the current mute flag,
 * while the frame-rate setters store their value and are never marked muted.
 */
#include "engine/platform/Platform.h"

#include <ostream>

namespace pt {

const char* ChannelName(PlatformChannel channel) {
  switch (channel) {
    case PlatformChannel::DeviceVibration:
      return "device vibration";
    case PlatformChannel::VibratorPulse:
      return "vibrator pulse";
    case PlatformChannel::HapticMedium:
      return "medium-impact preset";
    case PlatformChannel::HapticHeavy:
      return "heavy-impact preset";
    case PlatformChannel::TargetFrameRate:
      return "target frame rate";
    case PlatformChannel::VSync:
      return "vertical sync";
  }
  return "unknown channel";
}

bool IsFeedback(PlatformChannel channel) {
  return channel != PlatformChannel::TargetFrameRate && channel != PlatformChannel::VSync;
}

std::ostream& operator<<(std::ostream& out, const PlatformCall& call) {
  out << ChannelName(call.channel);
  // Zero is left out for feedback but kept for the policy channels, where it is a real setting: a
  // vsync count of 0 prints "vertical sync 0".
  if (call.value != 0 || !IsFeedback(call.channel)) out << " " << call.value;
  if (call.muted) out << " (muted)";
  return out;
}

void Platform::Vibrate() {
  Feedback(PlatformChannel::DeviceVibration, 0);
}
void Platform::VibratePulse(int milliseconds) {
  Feedback(PlatformChannel::VibratorPulse, milliseconds);
}
void Platform::HapticMedium() {
  Feedback(PlatformChannel::HapticMedium, 0);
}
void Platform::HapticHeavy() {
  Feedback(PlatformChannel::HapticHeavy, 0);
}

void Platform::SetTargetFrameRate(int fps) {
  // Stored before the call, so an OnCall that reads TargetFrameRate sees the new rate.
  targetFrameRate_ = fps;
  OnCall({PlatformChannel::TargetFrameRate, fps, false});
}

void Platform::SetVSync(int count) {
  vSync_ = count;
  OnCall({PlatformChannel::VSync, count, false});
}

void Platform::Feedback(PlatformChannel channel, int value) {
  // Muted calls still go out, so each subclass has to check the flag itself.
  OnCall({channel, value, vibrationMuted_});
}

}  // namespace pt
