/*
 * Sends feedback requests to the runtime's Platform, and drops them when the runtime has none. The
 * Feedback functions choose the channel from GameManager's flags, except DeviceVibration, which
 * checks none.
 */
#include "game/haptics/Vibration.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "game/state/GameManager.h"

namespace pt {

void Vibration::Vibrate(Runtime& runtime, long milliseconds) {
  if (Platform* vibrator = runtime.Find<Platform>()) vibrator->VibratePulse(int(milliseconds));
}

void Vibration::Vibrate(Runtime& runtime, const long* pattern, int count, int repeat) {
  (void)repeat;
  long on = 0;
  // Odd entries are the "on" parts: {0, 100, 50, 200} gives one pulse of 100 + 200 = 300 ms.
  for (int i = 1; i < count; i += 2) on += pattern[i];
  if (on > 0) Vibrate(runtime, on);
}

namespace Feedback {

void HandcuffJoined(Runtime& runtime) {
  if (GameManager::safeVibrateOn) {
    DeviceVibration(runtime);
  } else {
    Vibration::Vibrate(runtime, 50);
  }
}

void DeviceVibration(Runtime& runtime) {
  if (Platform* p = runtime.Find<Platform>()) p->Vibrate();
}

void HeavyImpact(Runtime& runtime) {
  // Without support nothing plays; there is no fall-back to a plain vibration.
  if (!GameManager::hapticsSupported) return;
  if (Platform* p = runtime.Find<Platform>()) p->HapticHeavy();
}

void MediumImpact(Runtime& runtime) {
  if (!GameManager::hapticsSupported) return;
  if (Platform* p = runtime.Find<Platform>()) p->HapticMedium();
}

}  // namespace Feedback
}  // namespace pt
