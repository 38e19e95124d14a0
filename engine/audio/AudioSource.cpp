#include "engine/audio/AudioSource.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace pt {

namespace {

// Where plays go when the front end set no output: recorded for the scene's life.
class SceneAudio : public SceneService {
 public:
  explicit SceneAudio(Scene&) {}
  AudioOutput output;
};

}  // namespace

AudioOutput& AudioOutputOf(Scene& scene) {
  if (AudioOutput* shared = scene.GetRuntime().GetService<AudioOutput>()) return *shared;
  return scene.Service<SceneAudio>().output;
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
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
