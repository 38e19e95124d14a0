#pragma once
// Mixes the clips that are playing into a device buffer. The game thread calls Play; the device's
// audio thread (the desktop front end's SDL callback) calls Mix. Both take one short lock, and
// neither allocates once the mixer is built.

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace pt {

class AudioMixer {
 public:
  // outputRate: the device's frames per second; clips of other rates are resampled.
  // No mixed sample reaches this far from silence (of full scale).
  static constexpr float kCeiling = 0.88f;

  explicit AudioMixer(int outputRate = 48000, int maxVoices = 32);

  // Starts the clip at volume (0..1, more is clamped). With every voice busy, the voice that
  // has played longest gives way. The clip must outlive its playing (the runtime's resources
  // keep clips for the runtime's life: stop the device before the runtime goes).
  void Play(const AudioClip* clip, float volume);
  void StopAll();
  void SetMasterVolume(float volume);  // 0..1

  // Overwrites frames × channels interleaved samples with the mix (the same on every channel).
  void Mix(float* out, int frames, int channels);
  void Mix(int16_t* out, int frames, int channels);
  // Adds the mix to what out holds already (a bed such as music, the same on every channel),
  // under the same soft ceiling.
  void MixOver(float* out, int frames, int channels);

  int OutputRate() const { return outputRate_; }
  int PlayingCount() const;

 private:
  struct Voice {
    const AudioClip* clip = nullptr;
    double position = 0;  // in clip frames
    double step = 1;      // clip frames per output frame
    float volume = 1;
  };
  float NextSample(float bed = 0);  // the lock is held

  int outputRate_;
  size_t maxVoices_;
  float master_ = 1;
  std::vector<Voice> voices_;
  mutable std::mutex mutex_;
};

}  // namespace pt
