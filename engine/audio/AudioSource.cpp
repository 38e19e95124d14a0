/*
 * Sends a component's one-shots to the runtime's shared AudioOutput, scaled by the source's own
 * volume and labelled with its object's name.
 */
#include "engine/audio/AudioSource.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace pt {

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip).Field("volume", &AudioSource::volume);
  t.Method("Play", &AudioSource::Play);
}

AudioOutput& AudioOutputOf(Scene& scene) {
  return scene.GetRuntime().Get<AudioOutput>();
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  // Checked first, since the warning below reads the clip's name; a null clip is skipped silently.
  if (!oneShot) return;
  Scene* scene = GetScene();
  if (!scene || !IsActiveAndEnabled()) {
    Log::Warning("audio source on \"" + Object().Name() + "\" is disabled: \"" + oneShot->name +
                 "\" not played");
    return;
  }
  AudioOutputOf(*scene).Play(oneShot, volume * volumeScale, Object().Name());
}

}  // namespace pt
