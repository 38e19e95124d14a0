#include "app/desktop/MusicLoop.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pt {
namespace {

constexpr float kBeat = 0.3f;  // seconds: 100 beats a minute
constexpr int kBeats = 16;     // four bars

float Midi(int note) {
  return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f);
}

// One plucked note into the buffer from start: a quick rise, then a gentle fall, so notes end
// at silence and the loop joins without a click.
void Pluck(std::vector<float>& s, int rate, float start, float seconds, int note, float gain) {
  float f = Midi(note);
  size_t from = size_t(start * float(rate));
  size_t n = size_t(seconds * float(rate));
  for (size_t i = 0; i < n && from + i < s.size(); ++i) {
    float t = float(i) / float(rate);
    float env =
        std::min(t / 0.006f, 1.0f) * std::exp(-t * 5.0f) * std::min(1.0f, (seconds - t) / 0.03f);
    float tone = std::sin(2 * 3.14159265f * f * t) + 0.25f * std::sin(4 * 3.14159265f * f * t);
    s[from + i] += gain * env * tone;
  }
}

}  // namespace

MusicLoop::MusicLoop(int rate) {
  samples_.assign(size_t(kBeat * kBeats * float(rate)), 0.0f);
  // C, A minor, F, G: each bar a bass note and a climbing and falling arpeggio in eighths.
  constexpr std::array<std::array<int, 4>, 4> kChords = {
      {{48, 60, 64, 67}, {45, 57, 60, 64}, {41, 57, 60, 65}, {43, 59, 62, 67}}};
  constexpr std::array<int, 8> kOrder = {1, 2, 3, 2, 1, 2, 3, 2};
  for (int bar = 0; bar < 4; ++bar) {
    const auto& chord = kChords[size_t(bar)];
    float barStart = float(bar * 4) * kBeat;
    Pluck(samples_, rate, barStart, kBeat * 3.9f, chord[0], 0.5f);
    for (int i = 0; i < 8; ++i) {
      int note = chord[size_t(kOrder[size_t(i)])] + (i >= 4 && kOrder[size_t(i)] == 3 ? 12 : 0);
      Pluck(samples_, rate, barStart + float(i) * kBeat * 0.5f, kBeat * 0.48f, note, 0.35f);
    }
  }
  float peak = 0;
  for (float v : samples_) peak = std::max(peak, std::fabs(v));
  if (peak > 0)
    for (float& v : samples_) v *= kVolume / peak;
}

void MusicLoop::AddTo(float* out, int frames, int channels) {
  if (samples_.empty()) return;
  for (int i = 0; i < frames; ++i) {
    float v = samples_[at_];
    if (++at_ == samples_.size()) at_ = 0;
    for (int c = 0; c < channels; ++c) out[i * channels + c] += v;
  }
}

}  // namespace pt
