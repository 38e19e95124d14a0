/*
 * Sends a source's one-shots to the runtime's AudioOutput, scaled by its volume and labelled with
 * its object's name.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace pt {

AudioOutput& AudioOutputOf(Scene& scene) {
  return scene.GetRuntime().Get<AudioOutput>();
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot) return;
  Scene* scene = GetScene();
  // A source outside a scene has no output to reach, so it takes the same path as a disabled one.
  if (!scene || !IsActiveAndEnabled()) {
    Log::Warning("audio source on \"" + Object().Name() + "\" is disabled: \"" + oneShot->name +
                 "\" not played");
    return;
  }
  AudioOutputOf(*scene).Play(oneShot, volume * volumeScale, Object().Name());
}

}  // namespace pt
