/*
 * Sums the playing voices into one mono signal and copies it to every channel. Play adds a voice,
 * each Mix variant pulls one NextSample per frame, and a voice is dropped once its position passes
 * the clip's end. The mutex guards the voices and master volume, and a mix holds it for the whole
 * buffer.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace pt {

namespace {

// Linear up to 0.66, then a soft knee that never reaches kCeiling: many voices at once, over
// the music, never clip and never peak at full scale.
float SoftClip(float x) {
  constexpr float kKnee = 0.66f;
  float a = std::fabs(x);
  if (a <= kKnee) return x;
  float room = AudioMixer::kCeiling - kKnee;
  // The curve meets the linear part with slope 1, so there is no audible corner. With room 0.22,
  // an input of 0.88 gives 0.66 + 0.22 * tanh(1), about 0.83.
  return std::copysign(kKnee + room * std::tanh((a - kKnee) / room), x);
}

}  // namespace

AudioMixer::AudioMixer(int outputRate, int maxVoices)
    : outputRate_(std::max(outputRate, 1)),
      maxVoices_(static_cast<size_t>(std::max(maxVoices, 1))) {
  voices_.reserve(maxVoices_);
}

void AudioMixer::Play(const AudioClip* clip, float volume) {
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return;
  Voice v{clip, 0, 0, std::clamp(volume, 0.0f, 1.0f)};
  // A 44100 Hz clip on a 48000 Hz device advances 0.91875 clip frames per output frame.
  v.step = static_cast<double>(v.clip->sampleRate) / outputRate_;
  std::lock_guard lock(mutex_);
  if (voices_.size() < maxVoices_) {
    voices_.push_back(v);
    return;
  }
  // Position over step is the output frames played so far, which compares clips of different rates
  // fairly.
  auto oldest = std::max_element(
      voices_.begin(), voices_.end(),
      [](const Voice& a, const Voice& b) { return a.position / a.step < b.position / b.step; });
  *oldest = v;
}

void AudioMixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::clamp(volume, 0.0f, 1.0f);
}

int AudioMixer::PlayingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

float AudioMixer::NextSample(float bed) {
  float sum = 0;
  for (size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    const std::vector<float>& s = v.clip->samples;
    size_t at = static_cast<size_t>(v.position);
    if (at >= s.size()) {
      // Finished: swap-remove keeps the vector's storage.
      voices_[i] = voices_.back();
      voices_.pop_back();
      // The index stays put, because the voice moved into this slot has yet to be mixed.
      continue;
    }
    float frac = static_cast<float>(v.position - static_cast<double>(at));
    // Past the last sample, interpolation runs towards silence.
    float next = at + 1 < s.size() ? s[at + 1] : 0.0f;
    sum += v.volume * (s[at] + (next - s[at]) * frac);
    v.position += v.step;
    ++i;
  }
  // Master volume scales the voices but not the bed.
  return SoftClip(bed + sum * master_);
}

void AudioMixer::Mix(float* out, int frames, int channels) {
  std::lock_guard lock(mutex_);
  for (int f = 0; f < frames; ++f) {
    float v = NextSample();
    for (int c = 0; c < channels; ++c) *out++ = v;
  }
}

void AudioMixer::MixOver(float* out, int frames, int channels) {
  std::lock_guard lock(mutex_);
  for (int f = 0; f < frames; ++f) {
    float v = NextSample(out[0]);
    for (int c = 0; c < channels; ++c) *out++ = v;
  }
}

void AudioMixer::Mix(int16_t* out, int frames, int channels) {
  std::lock_guard lock(mutex_);
  for (int f = 0; f < frames; ++f) {
    // SoftClip's ceiling bounds this near 28835, so the cast can't overflow.
    auto v = static_cast<int16_t>(std::lround(NextSample() * 32767.0f));
    for (int c = 0; c < channels; ++c) *out++ = v;
  }
}

}  // namespace pt
