#include "engine/core/Runtime.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"

namespace pt {

Template TemplateLibrary::Add(std::string name, std::vector<std::unique_ptr<SceneObject>> nodes) {
  auto it = templates_.find(name);
  if (it == templates_.end()) it = templates_.emplace(name, std::move(nodes)).first;
  return {it->first, it->second.front().get()};
}

Template TemplateLibrary::Find(std::string_view name) const {
  auto it = templates_.find(name);
  if (it == templates_.end()) return {};
  return {it->first, it->second.front().get()};
}

Runtime::Runtime() = default;

Template Runtime::FindTemplate(std::string_view name, std::string& error) {
  if (Template t = templates_.Find(name)) return t;
  if (templateLoader_) return templateLoader_(*this, name, error);
  error = "no template named \"" + std::string(name) + "\"";
  return {};
}

Runtime::~Runtime() {
  // The scene goes first: its components may still talk to the templates and services. Then
  // the services, newest first: a later one may lean on an earlier one.
  scene_.reset();
  input_ = nullptr;
  while (!services_.empty()) services_.pop_back();
}

void MissingService(const char* type) {
  Log::Error(std::string("service ") + type + " was never installed in the runtime");
  std::abort();
}

void Runtime::AddSceneService(std::type_index type, SceneServiceFactory factory) {
  for (auto& s : sceneServices_)
    if (s.type == type) {
      s.make = std::move(factory);
      return;
    }
  sceneServices_.push_back({type, std::move(factory)});
}

bool Runtime::LoadSceneNow(int buildIndex) {
  if (!factory_) {
    Log::Error("no scenes to load");
    return false;
  }
  std::unique_ptr<Scene> next = factory_(*this, buildIndex);
  if (!next) return false;
  SwapScene(std::move(next));
  return true;
}

void Runtime::SwapScene(std::unique_ptr<Scene> next) {
  // The old scene gets disable and destroy, not quit; then the new one is created and enabled.
  scene_.reset();
  scene_ = std::move(next);
  ++sceneLoads_;
  time_.time = 0;
  fixedAccumulator_ = 0;
  scene_->Begin();
}

void Runtime::Frame(float dt) {
  time_.unscaledDelta = dt;
  time_.delta = dt * time_.timeScale;
  time_.unscaledTime += dt;
  time_.frameCount++;
  Scene* scene = scene_.get();
  if (scene) {
    scene->AdvanceClock(time_.delta);
    time_.time = scene->Clock();
  }

  // Input: devices first, then the interface routes the pointer events they made, then what
  // its on-screen controls sent reaches the actions, all within this frame.
  RunHooks(Phase::Input);
  if (input_) input_->ReadDevices();
  if (scene) scene->DispatchInterface();
  if (input_) input_->ApplyVirtualControls();
  if (scene) {
    scene->RunPendingStarts();

    // Fixed steps of 0.02 s, as float sums; none at time scale 0.
    fixedAccumulator_ += time_.delta;
    float frameDelta = time_.delta;
    while (fixedAccumulator_ >= time_.fixedDelta && time_.fixedDelta > 0) {
      fixedAccumulator_ -= time_.fixedDelta;
      time_.inFixedStep = true;
      time_.delta = time_.fixedDelta;
      scene->RunFixedStep(time_.fixedDelta);
      time_.inFixedStep = false;
      time_.delta = frameDelta;
    }

    scene->RunPendingStarts();
    scene->RunTicks();
    scene->RunWaitsAndDelayedCalls();
    scene->RunAdvance(time_.delta);
    scene->RunLateTicks();
  }
  RunHooks(Phase::Draw);
  if (scene) {
    scene->RunGui();
    scene->RunEndOfFrame();
  }
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    pendingLoad_ = -1;
    LoadSceneNow(index);
  }
  if (scene_) {
    scene_->FreeDestroyed();
    scene_->RunFrameEnd();
  }
  RunHooks(Phase::FrameEnd);
}

void Runtime::Pause() {
  if (paused_) return;
  paused_ = true;
  if (scene_) scene_->BroadcastPause();
}

void Runtime::Resume() {
  if (!paused_) return;
  paused_ = false;
  if (scene_) scene_->BroadcastResume();
}

void Runtime::Quit() {
  if (quit_) return;
  quit_ = true;
  if (scene_) scene_->BroadcastQuit();
}

int Runtime::AddHook(Phase phase, std::function<void()> hook) {
  hooks_.push_back({nextHook_, phase, std::move(hook)});
  return nextHook_++;
}

void Runtime::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Runtime::RunHooks(Phase phase) {
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].phase == phase) hooks_[i].fn();
}

}  // namespace pt
