#pragma once
// Sound clips: mono float PCM. Clips are synthesised from recipes when they are loaded, so the
// build carries no audio files.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

// Clips that code synthesises (engine/audio/ClipSynth.h), by name: a layer adds its recipes at
// install and content names them like any clip. The runtime's service, made by the engine's
// install; each clip is made when it is first loaded.
class ClipRecipes {
 public:
  // The clip's samples at kClipSampleRate, the same every call.
  using Recipe = std::vector<float> (*)();

  // A recipe under a name; one added again replaces the first.
  void Add(std::string name, Recipe recipe);
  // The clip of that name, made afresh; null for a name no layer added.
  std::shared_ptr<const AudioClip> Make(std::string_view name) const;
  std::vector<std::string_view> Names() const;  // in the order added

 private:
  std::vector<std::pair<std::string, Recipe>> recipes_;
};

// Teaches resources to load "clip" by name from recipes, which must outlive them. The engine's
// install calls it with the runtime's recipes; tests without a runtime call it directly.
void InstallAudioResources(Resources& resources, const ClipRecipes& recipes);

// Written in content as the clip's name.
template <>
struct FieldTraits<const AudioClip*> : ResourceFieldTraits<AudioClip, kClipKind> {};

}  // namespace pt
