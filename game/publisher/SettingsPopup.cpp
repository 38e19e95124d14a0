/*
 * Keeps two switches in memory and in the store, and passes each change on to its output.
 * Vibration reaches the platform from construction on, while sound waits until SetSoundSwitch
 * supplies a callback.
 */
#include "game/publisher/SettingsPopup.h"

#include "engine/platform/Platform.h"
#include "engine/store/ProgressStore.h"

namespace pt {

SettingsPopup::SettingsPopup(ProgressStore& store, Platform& platform)
    : store_(store), platform_(platform) {
  soundOn_ = store_.GetInt(kSoundKey, 1) != 0;
  vibrationOn_ = store_.GetInt(kVibrationKey, 1) != 0;
  platform_.SetVibrationMuted(!vibrationOn_);
}

void SettingsPopup::SetSoundOn(bool on) {
  soundOn_ = on;
  store_.SetInt(kSoundKey, on ? 1 : 0);
  if (applySound_) applySound_(on);
}

void SettingsPopup::SetVibrationOn(bool on) {
  vibrationOn_ = on;
  store_.SetInt(kVibrationKey, on ? 1 : 0);
  platform_.SetVibrationMuted(!on);
}

// The stored state is replayed here because the constructor had no callback to tell. An empty
// function is accepted; later changes are then only stored.
void SettingsPopup::SetSoundSwitch(std::function<void(bool on)> apply) {
  applySound_ = std::move(apply);
  if (applySound_) applySound_(soundOn_);
}

}  // namespace pt
