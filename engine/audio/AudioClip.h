#pragma once
// Sound clips: mono float PCM. The game's few sounds are synthesised when they are loaded, so
// the build carries no audio files.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ResourceField.h"

namespace pt {

inline constexpr int kClipSampleRate = 44100;

struct AudioClip : Resource {
  std::string name;
  int sampleRate = kClipSampleRate;  // frames per second
  std::vector<float> samples;        // mono, each in [-1, 1]

  float Duration() const;  // seconds
  // The same samples as signed 16-bit PCM, for devices that want it.
  std::vector<int16_t> ToPcm16() const;
};

// The clips we synthesise: "Hit" (an arrest's thump), "Angry" (an innocent's grunt), "Coin",
// "Purchase" (a bright arpeggio) and "Cheer" (a victim's crowd cheer).
std::span<const std::string_view> SynthesizedClipNames();
// Builds the clip of that name, the same samples every time; nullptr for other names.
std::shared_ptr<const AudioClip> SynthesizeClip(std::string_view name);

// Teaches resources to load "clip" by name, synthesised (see above). Content calls it for every
// runtime it hooks up; tests without content call it directly.
void InstallAudioResources(Resources& resources);

// Written in content as the clip's name ("Hit").
template <>
struct FieldTraits<const AudioClip*> : ResourceFieldTraits<AudioClip, kClipKind> {};

}  // namespace pt
