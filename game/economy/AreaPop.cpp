#include "game/economy/AreaPop.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace pt {

void AreaPop::Reflect(TypeBuilder<AreaPop>& t) {
  t.Field("duration", &AreaPop::duration);
}

void AreaPop::Play(SceneObject& area) {
  if (AreaPop* running = area.GetComponent<AreaPop>()) running->Finish();
  area.AddComponent<AreaPop>();
}

float AreaPop::Scale(float p) {
  if (p >= 1) return 1;
  // An ease-out with a small overshoot ("back" easing).
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  float q = p - 1;
  return 1 + c3 * q * q * q + c1 * q * q;
}

void AreaPop::OnCreate() {
  std::vector<MeshRenderer*> found;
  Object().GetComponentsInChildren(found);
  shapes_.reserve(found.size());
  for (MeshRenderer* r : found) shapes_.push_back({Ref<MeshRenderer>(r), r->size, r->center});
  // Made inside the purchase step, before that frame's tick and drawing: never drawn whole.
  Apply(0);
}

void AreaPop::OnTick() {
  elapsed_ += GetTime().delta;
  float p = duration > 0 ? elapsed_ / duration : 1;
  if (p >= 1) {
    Finish();
    return;
  }
  Apply(Scale(p));
}

void AreaPop::OnDisable() {
  // Hidden mid-pop: the area is whole when it shows again.
  Apply(1);
}

void AreaPop::Apply(float scale) {
  for (Shape& s : shapes_) {
    if (!s.renderer) continue;
    s.renderer->size = s.size * scale;
    s.renderer->center = s.center * scale;
  }
}

void AreaPop::Finish() {
  Apply(1);
  shapes_.clear();
  GetScene()->Destroy(*this);
}

}  // namespace pt
