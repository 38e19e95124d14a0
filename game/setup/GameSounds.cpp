/*
 * Computes the game's ten sound effects sample by sample and offers them by name. Each recipe
 * sizes a ClipBuilder in seconds, writes or adds into its sample buffer and returns what Finish()
 * gives; its oscillators and noise are locals, so recipes share no state. The kSounds table ties
 * names to recipes, and AddGameSounds copies it into a ClipRecipes, either the runtime's or the
 * temporary one GameSound makes.
 */
#include "game/setup/GameSounds.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Runtime.h"

namespace pt {
namespace {

// A short thump with a crack on top: the arrest.
std::vector<float> Hit() {
  ClipBuilder b(0.2f);
  Noise noise(7);
  float phase = 0, crack = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = ClipBuilder::Time(i);
    // Phase counts cycles, so each sample adds frequency / sample rate and the pitch can move
    // without a jump in the wave. Here it drops from 180 Hz towards 60 Hz: at 0.1 s it is about 66
    // Hz.
    phase += (60.0f + 120.0f * std::exp(-t * 30.0f)) / kClipSampleRate;
    // A one-pole low-pass: the value moves 35% of the way to each new noise sample, which dulls
    // the hiss.
    crack += 0.35f * (noise.Next() - crack);
    // The crack dies much faster than the thump: at 0.05 s their decay factors are about 0.03 and
    // 0.33.
    b.s[i] = std::sin(kTau * phase) * std::exp(-t * 22.0f) + 0.8f * crack * std::exp(-t * 70.0f);
  }
  return b.Finish();
}

// A low "hmph": a falling, wobbling buzz through a soft filter, with some rasp.
std::vector<float> Angry() {
  ClipBuilder b(0.45f);
  Noise noise(11);
  float phase = 0, low = 0, low2 = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = ClipBuilder::Time(i);
    // The pitch falls from 150 Hz to about 92 Hz at the end, wobbling by 4 Hz seven times a
    // second.
    phase += (150.0f - 130.0f * t + 4.0f * std::sin(kTau * 7.0f * t)) / kClipSampleRate;
    float buzz = Saw(phase);
    // Two low-passes of the same buzz: low is the darker body, low2 follows faster and keeps more
    // edge.
    low += 0.12f * (buzz - low);
    low2 += 0.3f * (buzz - low2);
    float env = Envelope(t, 0.03f, 0.14f);
    b.s[i] = (1.5f * low + 0.4f * low2 + 0.12f * noise.Next()) * env;
  }
  return b.Finish();
}

// Two bright notes, B5 then E6.
std::vector<float> Coin() {
  ClipBuilder b(0.35f);
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = ClipBuilder::Time(i);
    bool first = t < 0.07f;
    // The phase runs on through the change of note, so the wave has no break at 0.07 s.
    phase += (first ? 987.77f : 1318.51f) / kClipSampleRate;
    // The first note rises over 3 ms to avoid a click; the second starts at full level and has
    // fallen to about 0.045 when the clip ends.
    float env = first ? std::min(1.0f, t / 0.003f) : std::exp(-(t - 0.07f) / 0.09f);
    // tanh flattens the peaks of the tripled sine, giving a brighter tone that stays within -1 and
    // 1.
    b.s[i] = std::tanh(3.0f * std::sin(kTau * phase)) * env;
  }
  return b.Finish();
}

// A rising C major arpeggio that rings on its top note.
std::vector<float> Purchase() {
  constexpr std::array<float, 4> kNotes = {523.25f, 659.25f, 783.99f, 1046.5f};
  ClipBuilder b(0.6f);
  for (size_t n = 0; n < kNotes.size(); ++n) {
    float start = 0.08f * static_cast<float>(n);
    float decay = n + 1 == kNotes.size() ? 0.18f : 0.08f;
    // Notes start 80 ms apart and are added, so they overlap. The last begins at 0.24 s and has
    // 0.36 s left to ring.
    for (size_t i = static_cast<size_t>(start * kClipSampleRate); i < b.s.size(); ++i) {
      float t = ClipBuilder::Time(i) - start;
      float tone = Triangle(kNotes[n] * t) + 0.3f * std::sin(kTau * 2.0f * kNotes[n] * t);
      b.s[i] += tone * Envelope(t, 0.005f, decay);
    }
  }
  return b.Finish();
}

// A small crowd: voices sliding up on an "ah", breath noise and a few claps.
std::vector<float> Cheer() {
  ClipBuilder b(1.3f);
  Noise noise(23);
  for (int v = 0; v < 8; ++v) {
    // Voices, breath and claps draw from one noise sequence, so adding or reordering a draw
    // changes everything drawn after it.
    float base = noise.Range(220.0f, 420.0f), onset = noise.Range(0.0f, 0.15f);
    float vibrato = noise.Range(4.0f, 7.0f);
    float phase = 0, low = 0;
    for (size_t i = static_cast<size_t>(onset * kClipSampleRate); i < b.s.size(); ++i) {
      float t = ClipBuilder::Time(i) - onset;
      // Each voice climbs 15% in its first 0.4 s, with 2% vibrato around that: a 300 Hz voice
      // settles around 345 Hz.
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
    float t = ClipBuilder::Time(i);
    breath += 0.1f * (noise.Next() - breath);
    b.s[i] += 0.8f * breath * Envelope(t, 0.15f, 0.5f);
  }
  for (int c = 0; c < 6; ++c) {
    float at = noise.Range(0.1f, 1.0f);
    for (size_t i = static_cast<size_t>(at * kClipSampleRate); i < b.s.size(); ++i) {
      float t = ClipBuilder::Time(i) - at;
      // Ends this clap after 40 ms, when its decay factor is below 0.03. The latest clap starts by
      // 1.0 s, so it fits in the clip.
      if (t > 0.04f) break;
      b.s[i] += 0.5f * noise.Next() * std::exp(-t * 90.0f);
    }
  }
  return b.Finish();
}

// A tone sliding up over a second, the time a pad takes to fill: the purchase is coming.
std::vector<float> Fill() {
  ClipBuilder b(1.0f);
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = ClipBuilder::Time(i);
    // Rises one and a half octaves over the second, from 330 Hz to about 933 Hz.
    phase += (330.0f * std::pow(2.0f, t * 1.5f)) / kClipSampleRate;
    float pulse = 0.75f + 0.25f * std::sin(kTau * 12.0f * t);
    // The 1.0f in the closing fade is the clip's length; change both together or the fade misses
    // the end.
    b.s[i] = (Triangle(phase) + 0.2f * std::sin(kTau * 2.0f * phase)) * pulse *
             std::min(t / 0.05f, 1.0f) * std::min((1.0f - t) / 0.1f, 1.0f) * 0.6f;
  }
  return b.Finish();
}

// A shimmer that opens upwards: something new to see.
std::vector<float> Reveal() {
  constexpr std::array<float, 5> kNotes = {392.0f, 523.25f, 659.25f, 783.99f, 1046.5f};
  ClipBuilder b(1.2f);
  for (size_t n = 0; n < kNotes.size(); ++n) {
    float start = 0.06f * static_cast<float>(n);
    for (size_t i = static_cast<size_t>(start * kClipSampleRate); i < b.s.size(); ++i) {
      float t = ClipBuilder::Time(i) - start;
      // The wobble scales the whole elapsed phase, so it deepens as a note rings: at 0.5 s the 392
      // Hz note swings by about 0.8 of a cycle.
      float shimmer = 1 + 0.004f * std::sin(kTau * 6.0f * t);
      b.s[i] += std::sin(kTau * kNotes[n] * shimmer * t) * Envelope(t, 0.02f, 0.35f);
    }
  }
  return b.Finish();
}

// Two knocks of a knock on wood.
std::vector<float> Knock() {
  ClipBuilder b(0.4f);
  Noise noise(31);
  for (float at : {0.0f, 0.16f}) {
    float phase = 0, body = 0;
    for (size_t i = static_cast<size_t>(at * kClipSampleRate); i < b.s.size(); ++i) {
      float t = ClipBuilder::Time(i) - at;
      // Each knock restarts its phase and falls from 420 Hz to 240 Hz within 50 ms.
      phase += (420.0f - 180.0f * std::min(t / 0.05f, 1.0f)) / kClipSampleRate;
      body += 0.4f * (noise.Next() - body);
      b.s[i] += (std::sin(kTau * phase) + 0.6f * body) * std::exp(-t * 38.0f);
    }
  }
  return b.Finish();
}

// A siren's two tones, twice: a call has come in.
std::vector<float> Alarm() {
  ClipBuilder b(1.2f);
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = ClipBuilder::Time(i);
    // High for 0.3 s, then low for 0.3 s; the 1.2 s clip holds this pair twice.
    bool high = std::fmod(t, 0.6f) < 0.3f;
    phase += (high ? 960.0f : 720.0f) / kClipSampleRate;
    b.s[i] = std::tanh(2.0f * std::sin(kTau * phase)) * std::min(t / 0.02f, 1.0f) *
             std::min((1.2f - t) / 0.1f, 1.0f);
  }
  return b.Finish();
}

// A short soft click: a button pressed.
std::vector<float> Tap() {
  ClipBuilder b(0.12f);
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = ClipBuilder::Time(i);
    phase += 1400.0f / kClipSampleRate;
    b.s[i] = std::sin(kTau * phase) * Envelope(t, 0.002f, 0.015f);
  }
  return b.Finish();
}

struct Sound {
  std::string_view name;
  ClipRecipes::Recipe make;
};
// A new sound needs its recipe above and a row here; both the install and GameSound read this
// table.
constexpr Sound kSounds[] = {
    {"Hit", Hit},   {"Angry", Angry},   {"Coin", Coin},   {"Purchase", Purchase}, {"Cheer", Cheer},
    {"Fill", Fill}, {"Reveal", Reveal}, {"Knock", Knock}, {"Alarm", Alarm},       {"Tap", Tap}};

}  // namespace

void AddGameSounds(ClipRecipes& recipes) {
  for (const Sound& s : kSounds) recipes.Add(std::string(s.name), s.make);
}

void InstallGameSounds(Runtime& runtime) {
  AddGameSounds(runtime.Get<ClipRecipes>());
}

// Needs no runtime, but each call fills a fresh recipe set and synthesises the clip again, so a
// caller that plays it often should keep the result.
std::shared_ptr<const AudioClip> GameSound(std::string_view name) {
  ClipRecipes recipes;
  AddGameSounds(recipes);
  return recipes.Make(name);
}

}  // namespace pt
