#include "app/desktop/MusicLoop.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pt {
namespace {

constexpr float kBeat = 0.3f;  // seconds: 100 beats a minute
constexpr int kBarBeats = 4;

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

// The tune's sections, four bars each: a chord per bar (bass, then three notes), how its
// eighths climb through the chord, and whether a slow tune rides on top. Played in the order
// of kForm, a little over a minute before it comes round again.
struct Section {
  std::array<std::array<int, 4>, 4> chords;
  std::array<int, 8> order;
  int lift;     // semitones the arpeggio is raised
  bool melody;  // the chord's top note, held, an octave up
};
constexpr std::array<Section, 4> kSections = {{
    {{{{48, 60, 64, 67}, {45, 57, 60, 64}, {41, 57, 60, 65}, {43, 59, 62, 67}}},
     {1, 2, 3, 2, 1, 2, 3, 2},
     0,
     false},
    {{{{45, 57, 60, 64}, {41, 57, 60, 65}, {48, 60, 64, 67}, {43, 59, 62, 67}}},
     {1, 3, 2, 3, 1, 3, 2, 3},
     0,
     true},
    {{{{41, 57, 60, 65}, {43, 59, 62, 67}, {40, 55, 59, 64}, {45, 57, 60, 64}}},
     {3, 2, 1, 2, 3, 2, 1, 2},
     12,
     false},
    {{{{48, 60, 64, 67}, {43, 59, 62, 67}, {45, 57, 60, 64}, {41, 57, 60, 65}}},
     {1, 2, 1, 3, 1, 2, 1, 3},
     0,
     true},
}};
constexpr std::array<int, 14> kForm = {0, 0, 1, 1, 2, 0, 3, 3, 1, 2, 2, 3, 1, 0};

}  // namespace

MusicLoop::MusicLoop(int rate) {
  constexpr int kBars = int(kForm.size()) * 4;
  samples_.assign(size_t(kBeat * float(kBars * kBarBeats) * float(rate)), 0.0f);
  for (int bar = 0; bar < kBars; ++bar) {
    const Section& section = kSections[size_t(kForm[size_t(bar / 4)])];
    const auto& chord = section.chords[size_t(bar % 4)];
    float barStart = float(bar * kBarBeats) * kBeat;
    Pluck(samples_, rate, barStart, kBeat * 3.9f, chord[0], 0.5f);
    for (int i = 0; i < 8; ++i) {
      int step = section.order[size_t(i)];
      int note = chord[size_t(step)] + section.lift + (i >= 4 && step == 3 ? 12 : 0);
      Pluck(samples_, rate, barStart + float(i) * kBeat * 0.5f, kBeat * 0.48f, note, 0.35f);
    }
    if (section.melody) {
      // Two long notes a bar: the top of the chord, then the one below it.
      Pluck(samples_, rate, barStart, kBeat * 1.9f, chord[3] + 12, 0.25f);
      Pluck(samples_, rate, barStart + kBeat * 2, kBeat * 1.9f, chord[2] + 12, 0.22f);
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
