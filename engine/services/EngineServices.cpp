#include "engine/services/EngineServices.h"

#include "engine/animation/AnimationController.h"
#include "engine/animation/AnimationGraph.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/PhysicsService.h"
#include "engine/render/Material.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"

namespace pt {

void InstallEngine(Runtime& runtime) {
  InputSystem& input = runtime.Emplace<InputSystem>();
  runtime.SetFrameInput(&input);
  runtime.Emplace<Screen>();
  GuiRecorder& gui = runtime.Emplace<GuiRecorder>();
  // A frame's labels last until the next frame's drawing begins.
  runtime.AddHook(Runtime::Phase::Draw, [&gui] { gui.Clear(); });
  runtime.Emplace<AudioOutput>();
  runtime.Emplace<ContentRules>();

  InstallPhysicsSettings(runtime);
  InstallNavigationSettings(runtime);
  Resources& resources = runtime.GetResources();
  InstallRenderResources(resources);
  InstallAnimationResources(resources);
  InstallAudioResources(resources, runtime.Emplace<ClipRecipes>());

  // Services that share a phase order run in this order.
  runtime.AddSceneService<PhysicsService>();
  runtime.AddSceneService<NavigationService>();
  runtime.AddSceneService<UiSystem>();
  runtime.AddSceneService<AnimationService>();
  runtime.AddSceneService<ParticleService>();
}

}  // namespace pt
