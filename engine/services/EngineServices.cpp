/*
 * Fits out one runtime so that content and scenes can use the engine. InstallEngine drives it: it
 * has AddEngineTypes fill the type registry, emplaces the objects the whole runtime shares,
 * installs the module settings and resource loaders, and last adds the services for scenes. Later
 * steps build on objects made by earlier ones, so the order of calls is part of the behaviour.
 */
#include "engine/services/EngineServices.h"

#include "engine/animation/AnimationController.h"
#include "engine/animation/AnimationGraph.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/NavSurface.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPart.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Pulse.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenControl.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace pt {

namespace {

// The engine's component types that content may name, abstract bases included (content
// checks what derives from them).
void AddEngineTypes(TypeRegistry& types) {
  // physics
  types.Add<Rigidbody>();
  types.Add<Collider>();
  types.Add<BoxCollider>();
  types.Add<SphereCollider>();
  types.Add<CapsuleCollider>();
  types.Add<CylinderCollider>();
  types.Add<CharacterMover>();
  types.Add<HingeJoint>();
  // navigation
  types.Add<NavSurface>();
  types.Add<NavAgent>();
  types.Add<NavObstacle>();
  // render
  types.Add<Camera>();
  types.Add<DirectionalLight>();
  types.Add<MeshRenderer>();
  types.Add<MeshPart>();
  types.Add<Pulse>();
  // interface
  types.Add<Canvas>();
  types.Add<RectTransform>();
  types.Add<Graphic>();
  types.Add<Image>();
  types.Add<Text>();
  types.Add<Button>();
  types.Add<OnScreenControl>();
  // animation, sound, effects
  types.Add<AnimationController>();
  types.Add<AudioSource>();
  types.Add<ParticleEffect>();
}

}  // namespace

void InstallEngine(Runtime& runtime) {
  AddEngineTypes(runtime.Types());
  InputSystem& input = runtime.Emplace<InputSystem>();
  // The runtime is handed the address of the system just emplaced, so input is read and stepped
  // through one object.
  runtime.SetFrameInput(&input);
  runtime.Emplace<Screen>();
  // The Draw hook below keeps a reference to this recorder after InstallEngine returns, so the
  // recorder must live as long as that hook can run.
  GuiRecorder& gui = runtime.Emplace<GuiRecorder>();
  // A frame's labels last until the next frame's drawing begins.
  runtime.AddHook(Runtime::Phase::Draw, [&gui] { gui.Clear(); });
  runtime.Emplace<AudioOutput>();
  runtime.Emplace<ContentRules>();

  InstallPhysicsSettings(runtime);
  InstallNavigationSettings(runtime);
  // The three loaders below are installed into this one object, so materials, graphs and clips are
  // looked up through the same Resources.
  Resources& resources = runtime.GetResources();
  InstallRenderResources(resources);
  InstallAnimationResources(resources);
  // The recipes are emplaced as an argument, so they exist before the clip loader is installed
  // with them.
  InstallAudioResources(resources, runtime.Emplace<ClipRecipes>());

  // Services that share a phase order run in this order.
  runtime.AddSceneService<PhysicsService>();
  // Where physics and navigation share a phase order, physics goes first; moving one of these
  // lines changes which service sees the other's results.
  runtime.AddSceneService<NavigationService>();
  runtime.AddSceneService<UiSystem>();
  runtime.AddSceneService<AnimationService>();
  runtime.AddSceneService<ParticleService>();
}

}  // namespace pt
