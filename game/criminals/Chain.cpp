/*
 * Keeps a rope link from staying below kMinHeight by checking its height every tick.
 */
#include "game/criminals/Chain.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"

namespace pt {

void Chain::Reflect(TypeBuilder<Chain>& t) {
  t.Field("rb", &Chain::rb);
}

void Chain::OnCreate() {
  rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
}

void Chain::OnTick() {
  Vec3 p = Object().Position();
  if (p.y >= kMinHeight) return;
  // Only the height changes: (2, -0.3, 5) becomes (2, 0.1, 5).
  p.y = kMinHeight;
  if (rb) {
    rb->SetPosition(p);
  } else {
    Object().SetPosition(p);
  }
}

}  // namespace pt
