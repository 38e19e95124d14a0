// Hooks the resource loaders of render, animation and audio into every runtime that content
// installs. Each module keeps its own loader; this is only where content calls them.

#include "engine/animation/AnimationGraph.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"

namespace pt {
namespace {

const bool kInstalled = Content::AddInstaller([](Runtime& runtime, const Content&) {
  Resources& resources = runtime.GetResources();
  InstallRenderResources(resources);
  InstallAnimationResources(resources);
  InstallAudioResources(resources);
});

}  // namespace
}  // namespace pt
