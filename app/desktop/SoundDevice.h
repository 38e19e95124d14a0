#pragma once
// One-shots out through SDL audio: the runtime's AudioOutput records every play and hands it
// to our mixer, which SDL's audio thread pulls from, with a quiet music loop under them. The
// settings popup's sound switch mutes both. Without an audio device the game plays silently (plays
// are still recorded).

#include <atomic>
#include <cstdint>
#include <memory>

#include "app/desktop/MusicLoop.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"

namespace pt {

class Runtime;
class SettingsPopup;

class SoundDevice {
 public:
  SoundDevice() = default;
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Opens the device and sets its mixer on the runtime's output (false, silent, when there is
  // none). The sound switch of popup, if given, mutes and unmutes it.
  bool Open(Runtime& runtime, SettingsPopup* popup);
  // Stops the device and takes its mixer off the output, before the runtime and its clips go.
  void Close();

  bool HasDevice() const { return device_ != 0; }
  bool Muted() const { return muted_; }
  // The runtime's output, while open.
  AudioOutput* Output() { return output_; }

 private:
  static void Pull(void* self, uint8_t* stream, int bytes);

  AudioOutput* output_ = nullptr;
  SettingsPopup* popup_ = nullptr;
  std::unique_ptr<AudioMixer> mixer_;
  std::unique_ptr<MusicLoop> music_;
  uint32_t device_ = 0;
  int channels_ = 2;
  bool audioStarted_ = false;
  std::atomic<bool> muted_ = false;  // written by the switch, read by the audio thread
};

}  // namespace pt
