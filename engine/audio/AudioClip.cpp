/*
 * Makes named sound clips on demand from recipe functions. The loader that InstallAudioResources
 * registers calls ClipRecipes::Make, which runs the matching recipe and stores its samples in a
 * new clip. A recipe that uses ClipBuilder writes its buffer first and calls Finish last.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/ClipSynth.h"

namespace pt {

float AudioClip::Duration() const {
  return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0;
}

std::vector<int16_t> AudioClip::ToPcm16() const {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Clamping first keeps the scaled value within int16_t; -1 becomes -32767, not -32768.
    out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

std::vector<float> ClipBuilder::Finish() {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  // A silent or empty buffer has no peak, so gain 0 avoids dividing by zero.
  float gain = peak > 0 ? 0.8f / peak : 0;
  // 44100 / 100 gives 441 samples; a shorter clip fades over its whole length.
  size_t fade = std::min(s.size(), size_t{kClipSampleRate / 100});
  for (size_t i = 0; i < s.size(); ++i) {
    size_t left = s.size() - i;
    s[i] *= gain * (left < fade ? static_cast<float>(left) / fade : 1.0f);
  }
  return std::move(s);
}

void ClipRecipes::Add(std::string name, Recipe recipe) {
  for (auto& [known, make] : recipes_)
    if (known == name) {
      make = recipe;
      return;
    }
  recipes_.emplace_back(std::move(name), recipe);
}

std::shared_ptr<const AudioClip> ClipRecipes::Make(std::string_view name) const {
  for (const auto& [known, make] : recipes_)
    if (known == name) {
      auto clip = std::make_shared<AudioClip>();
      clip->name = known;
      clip->samples = make();
      return clip;
    }
  return nullptr;
}

std::vector<std::string_view> ClipRecipes::Names() const {
  std::vector<std::string_view> names;
  for (const auto& recipe : recipes_) names.push_back(recipe.first);
  return names;
}

void InstallAudioResources(Resources& resources, const ClipRecipes& recipes) {
  // Captured by reference, so recipes added after this call can still be loaded.
  resources.SetLoader(kClipKind, [&recipes](std::string_view name, std::string& error) {
    std::shared_ptr<const AudioClip> clip = recipes.Make(name);
    if (!clip) error = "no clip named \"" + std::string(name) + "\"";
    return std::shared_ptr<const Resource>(clip);
  });
}

}  // namespace pt
