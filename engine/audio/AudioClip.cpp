/*
 * Synthesises the game's sounds sample by sample. A recipe fills a Builder's buffer from
 * oscillators, seeded noise and decay curves, and Finish evens out the level, fades the tail and
 * moves the samples into a clip. SynthesizeClip picks the recipe by name, and
 * InstallAudioResources puts it behind the resource loader, turning an unknown name into an error
 * text.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace pt {

float AudioClip::Duration() const {
  return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0;
}

std::vector<int16_t> AudioClip::ToPcm16() const {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Clamped before scaling, so the result stays within -32767 to 32767 and the cast can't
    // overflow.
    out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

namespace {

constexpr float kTau = 6.28318530717958647692f;

// A fixed noise source: the same clip every load.
class Noise {
 public:
  // The seed fixes the whole sequence, so adding, dropping or reordering draws in a recipe changes
  // each later sound made from the same source.
  explicit Noise(uint32_t seed) : rng_(seed) {}
  float Next() {  // in [-1, 1)
    return 2.0f * static_cast<float>(rng_() - rng_.min()) / (rng_.max() - rng_.min() + 1.0f) - 1.0f;
  }
  // Next() + 1 is halved to a fraction of the span, so a draw of 0 gives the midpoint: 5.5 for
  // Range(4, 7).
  float Range(float lo, float hi) { return lo + (hi - lo) * 0.5f * (Next() + 1.0f); }

 private:
  std::minstd_rand rng_;
};

// An attack ramp followed by an exponential decay with time constant decay (seconds).
float Envelope(float t, float attack, float decay) {
  // Callers cut a note's start down to a whole sample index, so the first t may fall just below 0.
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// phase counts cycles; the value climbs from -1 towards 1 in each: 0.25 gives -0.5.
float Saw(float phase) {
  return 2.0f * (phase - std::floor(phase)) - 1.0f;
}
// A folded saw: 1 at phase 0, -1 at phase 0.5.
float Triangle(float phase) {
  return 2.0f * std::fabs(Saw(phase)) - 1.0f;
}

struct Builder {
  std::vector<float> s;
  // The buffer starts at zero, which lets recipes layer notes and voices with +=.
  explicit Builder(float seconds) : s(static_cast<size_t>(seconds * kClipSampleRate)) {}
  static float Time(size_t i) { return static_cast<float>(i) / kClipSampleRate; }

  // Peak to 0.8 and a 10 ms fade at the end, so no clip clicks when it stops.
  std::shared_ptr<const AudioClip> Finish(std::string_view name) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // A silent buffer gets gain 0 rather than a division by zero.
    float gain = peak > 0 ? 0.8f / peak : 0;
    size_t fade = std::min(s.size(), size_t{kClipSampleRate / 100});
    for (size_t i = 0; i < s.size(); ++i) {
      // left counts this sample too, so with a fade of 441 samples the last one is scaled by
      // 1/441.
      size_t left = s.size() - i;
      s[i] *= gain * (left < fade ? static_cast<float>(left) / fade : 1.0f);
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    // The buffer moves into the clip, so a Builder can be finished once.
    clip->samples = std::move(s);
    return clip;
  }
};

// A short thump with a crack on top: the arrest.
std::shared_ptr<const AudioClip> Hit() {
  Builder b(0.2f);
  Noise noise(7);
  float phase = 0, crack = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = Builder::Time(i);
    // The pitch drops from 180 Hz towards 60 Hz. Summing frequency per sample keeps the wave
    // continuous while it changes; sin(kTau * f * t) with a changing f would not follow that
    // pitch.
    phase += (60.0f + 120.0f * std::exp(-t * 30.0f)) / kClipSampleRate;
    // A one-pole low-pass: crack moves 35% of the way to each new noise value, which dulls the
    // hiss.
    crack += 0.35f * (noise.Next() - crack);
    b.s[i] = std::sin(kTau * phase) * std::exp(-t * 22.0f) + 0.8f * crack * std::exp(-t * 70.0f);
  }
  return b.Finish("Hit");
}

// A low "hmph": a falling, wobbling buzz through a soft filter, with some rasp.
std::shared_ptr<const AudioClip> Angry() {
  Builder b(0.45f);
  Noise noise(11);
  float phase = 0, low = 0, low2 = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = Builder::Time(i);
    phase += (150.0f - 130.0f * t + 4.0f * std::sin(kTau * 7.0f * t)) / kClipSampleRate;
    float buzz = Saw(phase);
    // The smaller factor filters more strongly, so low carries the body of the sound and low2 some
    // of its edge.
    low += 0.12f * (buzz - low);
    low2 += 0.3f * (buzz - low2);
    float env = Envelope(t, 0.03f, 0.14f);
    b.s[i] = (1.5f * low + 0.4f * low2 + 0.12f * noise.Next()) * env;
  }
  return b.Finish("Angry");
}

// Two bright notes, B5 then E6.
std::shared_ptr<const AudioClip> Coin() {
  Builder b(0.35f);
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = Builder::Time(i);
    bool first = t < 0.07f;
    // One phase runs through both notes, so the wave has no step where the pitch changes. The
    // envelope is 1 on both sides of 0.07 s as well.
    phase += (first ? 987.77f : 1318.51f) / kClipSampleRate;
    float env = first ? std::min(1.0f, t / 0.003f) : std::exp(-(t - 0.07f) / 0.09f);
    // tanh flattens the sine's peaks, which adds the overtones that make it bright.
    b.s[i] = std::tanh(3.0f * std::sin(kTau * phase)) * env;
  }
  return b.Finish("Coin");
}

// A rising C major arpeggio that rings on its top note.
std::shared_ptr<const AudioClip> Purchase() {
  constexpr std::array<float, 4> kNotes = {523.25f, 659.25f, 783.99f, 1046.5f};
  Builder b(0.6f);
  for (size_t n = 0; n < kNotes.size(); ++n) {
    float start = 0.08f * static_cast<float>(n);
    float decay = n + 1 == kNotes.size() ? 0.18f : 0.08f;
    // Notes enter at 0, 0.08, 0.16 and 0.24 s and are summed, so earlier ones still ring under
    // later ones.
    for (size_t i = static_cast<size_t>(start * kClipSampleRate); i < b.s.size(); ++i) {
      float t = Builder::Time(i) - start;
      float tone = Triangle(kNotes[n] * t) + 0.3f * std::sin(kTau * 2.0f * kNotes[n] * t);
      b.s[i] += tone * Envelope(t, 0.005f, decay);
    }
  }
  return b.Finish("Purchase");
}

// A small crowd: voices sliding up on an "ah", breath noise and a few claps.
std::shared_ptr<const AudioClip> Cheer() {
  Builder b(1.3f);
  Noise noise(23);
  for (int v = 0; v < 8; ++v) {
    float base = noise.Range(220.0f, 420.0f), onset = noise.Range(0.0f, 0.15f);
    float vibrato = noise.Range(4.0f, 7.0f);
    float phase = 0, low = 0;
    for (size_t i = static_cast<size_t>(onset * kClipSampleRate); i < b.s.size(); ++i) {
      float t = Builder::Time(i) - onset;
      // The pitch slides up 15% over the first 0.4 s, with a 2% vibrato on top.
      float f = base * (1.0f + 0.15f * std::min(t / 0.4f, 1.0f)) *
                (1 + 0.02f * std::sin(kTau * vibrato * t));
      phase += f / kClipSampleRate;
      low += 0.25f * (Saw(phase) - low);
      float env = std::min(t / 0.1f, 1.0f) * (t > 0.7f ? std::exp(-(t - 0.7f) / 0.2f) : 1.0f);
      b.s[i] += 0.3f * low * env;
    }
  }
  float breath = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = Builder::Time(i);
    breath += 0.1f * (noise.Next() - breath);
    b.s[i] += 0.8f * breath * Envelope(t, 0.15f, 0.5f);
  }
  for (int c = 0; c < 6; ++c) {
    float at = noise.Range(0.1f, 1.0f);
    for (size_t i = static_cast<size_t>(at * kClipSampleRate); i < b.s.size(); ++i) {
      float t = Builder::Time(i) - at;
      // By 40 ms the decay is down to about 0.03, so the rest of the buffer can be skipped.
      if (t > 0.04f) break;
      b.s[i] += 0.5f * noise.Next() * std::exp(-t * 90.0f);
    }
  }
  return b.Finish("Cheer");
}

struct Recipe {
  std::string_view name;
  std::shared_ptr<const AudioClip> (*make)();
};
// A new clip goes in both tables: this one is searched by SynthesizeClip, while
// SynthesizedClipNames returns kNames.
constexpr Recipe kRecipes[] = {
    {"Hit", Hit}, {"Angry", Angry}, {"Coin", Coin}, {"Purchase", Purchase}, {"Cheer", Cheer}};
constexpr std::array<std::string_view, 5> kNames = {"Hit", "Angry", "Coin", "Purchase", "Cheer"};

}  // namespace

std::span<const std::string_view> SynthesizedClipNames() {
  return kNames;
}

std::shared_ptr<const AudioClip> SynthesizeClip(std::string_view name) {
  for (const Recipe& r : kRecipes) {
    // Each call synthesises the samples afresh; nothing is cached here.
    if (r.name == name) return r.make();
  }
  return nullptr;
}

void InstallAudioResources(Resources& resources) {
  resources.SetLoader(kClipKind, [](std::string_view name, std::string& error) {
    std::shared_ptr<const AudioClip> clip = SynthesizeClip(name);
    if (!clip) error = "no clip named \"" + std::string(name) + "\"";
    return std::shared_ptr<const Resource>(clip);
  });
}

}  // namespace pt
