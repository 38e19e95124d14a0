#pragma once
// Where one-shots go. Every play is recorded (headless runs and tests read back what played),
// and reaches the mixer that the desktop front end installs, if any.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace pt {

class AudioMixer;

struct PlayedSound {
  std::string clip;    // the clip's name
  std::string source;  // the name of the scene object that played it
  float volume = 1;
};

class AudioOutput {
 public:
  // The recording keeps the latest plays only, so a long session can't grow it without end.
  static constexpr size_t kMaxRecorded = 4096;

  void Play(const AudioClip* clip, float volume, std::string_view source);

  // Not owned; nullptr (headless) only records. Set by the front end before the first scene.
  void SetMixer(AudioMixer* mixer) { mixer_ = mixer; }
  AudioMixer* Mixer() const { return mixer_; }

  const std::vector<PlayedSound>& Played() const { return played_; }
  // Plays of clip recorded so far (from source, if given).
  int CountPlayed(std::string_view clip, std::string_view source = {}) const;
  void ClearPlayed() { played_.clear(); }

 private:
  std::vector<PlayedSound> played_;
  AudioMixer* mixer_ = nullptr;
};

}  // namespace pt
