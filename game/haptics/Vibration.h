#pragma once
// Touch feedback. Vibration is the bridge to the phone's vibrator service (here the platform's
// vibrator pulse); the Feedback functions are the one rule every caller follows to pick a
// channel from GameManager's flags.

namespace pt {

class Runtime;

class Vibration {
 public:
  // The vibrator is the runtime's platform, which stands for the phone's activity.
  // Vibrates for milliseconds.
  static void Vibrate(Runtime& runtime, long milliseconds);
  // A pattern of off/on durations; repeat is an index into it, -1 for none. The desktop
  // vibrator plays the sum of the "on" parts as one pulse.
  static void Vibrate(Runtime& runtime, const long* pattern, int count, int repeat);
  static void Cancel() {}
  static bool HasVibrator() { return isAndroid(); }
  static bool isAndroid() { return true; }
};

namespace Feedback {
// A handcuff joins the officer's stack: the device vibration on the one model that needs it,
// the 50 ms pulse everywhere else.
void HandcuffJoined(Runtime& runtime);
// The officer's arrest and a falling balance: the device vibration, always.
void DeviceVibration(Runtime& runtime);
// A completed purchase, the emergency call: the heavy preset where supported.
void HeavyImpact(Runtime& runtime);
// A coin picked up: the medium preset where supported.
void MediumImpact(Runtime& runtime);
}  // namespace Feedback

}  // namespace pt
