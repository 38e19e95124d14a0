/*
 * Builds the chain of links between a person's hook and the weight of the one ahead, and removes
 * the far hinge when the rope is destroyed. That hinge sits on the other person's weight, so it
 * would not go with this object by itself.
 */
#include "game/criminals/Rope.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/HingeJoint.h"
#include "game/criminals/Weight.h"

namespace pt {

void Rope::Reflect(TypeBuilder<Rope>& t) {
  t.Field("hook", &Rope::hook)
      .Field("linkTemplate", &Rope::linkTemplate)
      .Field("links", &Rope::links)
      .Validate([](const Rope& r) -> std::string {
        if (r.links != kLinks) return "links: a rope always has 9 links";
        return {};
      });
}

void Rope::OnDestroy() {
  // The hinge on the weight ahead held this rope's last link; it goes with the rope.
  if (HingeJoint* joint = endJoint_.Get()) GetScene()->Destroy(*joint);
  endJoint_.Reset();
}

void Rope::GenerateRope(Weight& weight) {
  if (built_ || !linkTemplate) return;
  // Set before the spawning, so a build that breaks off at a failed spawn is not tried again.
  built_ = true;
  Rigidbody* prev = hook.Get();
  for (int k = 0; k < links; ++k) {
    SceneObject* link = GetScene()->Spawn(linkTemplate, &Object());
    if (!link) return;
    if (auto* joint = link->GetComponent<HingeJoint>()) joint->connectedBody = Ref<Rigidbody>(prev);
    Rigidbody* rb = link->GetComponent<Rigidbody>();
    // Links 0 to 7 each become the body the next one hangs from; link 8, the last, is tied to the
    // weight instead.
    if (k < links - 1) {
      prev = rb;
    } else if (rb) {
      endJoint_ = Ref<HingeJoint>(weight.ConnectRopeEnd(*rb));
    }
  }
}

}  // namespace pt
