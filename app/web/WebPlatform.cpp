#include "app/web/WebPlatform.h"

#include <emscripten.h>

namespace pt {
namespace {

// clang-format off
EM_JS(int, pt_can_vibrate, (), {
  return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' ? 1 : 0;
});

// A browser that refuses (no touch yet, a setting) returns false or throws: either way, still.
EM_JS(void, pt_vibrate, (int ms), {
  try {
    if (typeof navigator.vibrate === 'function') navigator.vibrate(ms);
  } catch (e) {
  }
});
// clang-format on

}  // namespace

bool WebPlatform::HapticsSupported() const {
  return pt_can_vibrate() != 0;
}

int WebPlatform::PulseMilliseconds(const PlatformCall& call) {
  switch (call.channel) {
    case PlatformChannel::DeviceVibration:
      return 400;  // a handheld's default buzz
    case PlatformChannel::VibratorPulse:
      return call.value;
    case PlatformChannel::HapticMedium:
      return 20;
    case PlatformChannel::HapticHeavy:
      return 40;
    default:
      return 0;
  }
}

void WebPlatform::OnCall(const PlatformCall& call) {
  if (call.muted) return;
  int ms = PulseMilliseconds(call);
  if (ms <= 0) return;
  // A purchase gives a preset and the device vibration in one frame; each call replaces the
  // buzz under way, so a shorter one would cut the longer short.
  double now = emscripten_get_now();
  if (now + ms <= buzzEnds_) return;
  buzzEnds_ = now + ms;
  pt_vibrate(ms);
}

}  // namespace pt
