/*
 * Ties a component to the object that holds it and, through that object, to a scene and its
 * runtime. Enabling and named delayed calls are passed on to the scene, while running sequences
 * are kept here as shared records. Without an object there is no scene, which GetRuntime and
 * GetTime cannot do without.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"

namespace pt {

Component::Component() : life_(std::make_shared<Liveness>()) {}

Component::~Component() {
  MarkDestroyed();
  CancelSequences();
}

Scene* Component::GetScene() const {
  return object_ ? object_->GetScene() : nullptr;
}

Runtime& Component::GetRuntime() const {
  return GetScene()->GetRuntime();
}

const Time& Component::GetTime() const {
  return GetScene()->GetTime();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on || IsDestroyed()) return;
  enabled_ = on;
  Scene* scene = GetScene();
  if (!scene || !object_->live_ || !created_) return;
  // Switching on under an inactive object only records the flag; switching off is passed on
  // whatever the hierarchy's state.
  if (on && object_->ActiveInHierarchy()) scene->EnableComponent(*this);
  if (!on) scene->DisableComponent(*this);
}

void Component::StartSequence(Sequence sequence) {
  if (!sequence.handle_) return;
  if (!IsActiveAndEnabled()) {
    // As with a disabled behaviour: nothing runs, the sequence is dropped.
    Log::Warning("a sequence can't start on an inactive or disabled " + Type().name);
    return;
  }
  auto record = std::make_shared<SequenceRecord>();
  record->handle = sequence.handle_;
  record->owner = this;
  sequence.handle_.promise().record = record;
  sequence.handle_ = {};
  // Listed before the first Resume, which runs the body at once: a StopAllSequences called from in
  // there then finds this record too.
  sequences_.push_back(record);
  record->Resume();
}

void Component::StopAllSequences() {
  CancelSequences();
}

void Component::CancelSequences() {
  // Cancel works on a copy: a cancelled record removes itself from the list.
  auto running = std::move(sequences_);
  sequences_.clear();
  for (auto& r : running) r->Cancel();
}

void Component::Invoke(std::string_view method, float delay) {
  InvokeRepeating(method, delay, 0);
}

void Component::InvokeRepeating(std::string_view method, float delay, float interval) {
  Scene* scene = GetScene();
  if (!scene || IsDestroyed()) return;
  // Looked up now, so a wrong name is logged at the call and not when the delay runs out.
  const MethodInfo* m = Type().FindMethod(method);
  if (!m) {
    Log::Error(Type().name + " has no method \"" + std::string(method) + "\" to call");
    return;
  }
  scene->ScheduleCall(*this, *m, delay, interval);
}

void Component::CancelInvoke(std::string_view method) {
  if (Scene* scene = GetScene()) scene->CancelCalls(*this, method);
}

void Component::CancelInvoke() {
  CancelInvoke({});
}

bool Component::IsInvoking(std::string_view method) const {
  Scene* scene = GetScene();
  return scene && scene->HasCall(*this, method);
}

}  // namespace pt
