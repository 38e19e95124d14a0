#pragma once
// A sound source on a scene object. One-shots go to the runtime's AudioOutput (the front end
// sets one, with its mixer) or, where none is set, to a recorder of the scene's own, so tests
// and headless runs can read back what played.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace pt {

class AudioSource : public Component {
  PT_COMPONENT(AudioSource)
 public:
  const AudioClip* clip = nullptr;  // what Play plays
  float volume = 1;                 // 0..1, for every clip this source plays

  // Plays a clip once at volume × volumeScale; overlapping one-shots all sound. A source that
  // is disabled or on an inactive object plays nothing and logs a warning.
  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
  void Play() { PlayOneShot(clip); }

  static void Reflect(TypeBuilder<AudioSource>& t);
};

// The runtime's sound output, which records every play (and mixes it, once the front end has
// set a mixer).
AudioOutput& AudioOutputOf(Scene& scene);

}  // namespace pt
