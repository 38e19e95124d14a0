#pragma once
// The publisher's settings popup: a sound switch and a vibration switch, kept in the progress
// store under keys of their own. A switch that is off silences its output; the game still makes
// every call. The front end draws the popup from IsVisible() and the two switches.

#include <functional>

namespace pt {

class Platform;
class ProgressStore;

class SettingsPopup {
 public:
  // 1 on (also when absent), 0 off. The development reset leaves them alone.
  static constexpr const char* kSoundKey = "Settings.Sound";
  static constexpr const char* kVibrationKey = "Settings.Vibration";

  // Reads both switches from the store and applies the vibration switch to the platform.
  SettingsPopup(ProgressStore& store, Platform& platform);

  // Called by the settings button; the popup stays until its close button.
  void Show() { visible_ = true; }
  void Close() { visible_ = false; }
  bool IsVisible() const { return visible_; }

  bool SoundOn() const { return soundOn_; }
  void SetSoundOn(bool on);
  bool VibrationOn() const { return vibrationOn_; }
  void SetVibrationOn(bool on);
  // Whoever owns the sound output (the front end's mixer): called now and at every change.
  void SetSoundSwitch(std::function<void(bool on)> apply);

 private:
  ProgressStore& store_;
  Platform& platform_;
  std::function<void(bool)> applySound_;
  bool visible_ = false;
  bool soundOn_ = true;
  bool vibrationOn_ = true;
};

}  // namespace pt
