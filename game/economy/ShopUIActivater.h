#pragma once
// The shop's zone on the ground: while the officer stands in it the shop panel grows to its full
// size, and it shrinks away when he leaves (or presses its exit button), closing once it is
// nearly gone.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pt {

class ShopUIActivater : public Component {
  PT_COMPONENT(ShopUIActivater)
 public:
  Ref<SceneObject> shopUI;   // the panel
  bool isItOn = false;       // the panel should be open
  Vec3 originalShopUIScale;  // the panel's local scale at creation: fully open

  static void Reflect(TypeBuilder<ShopUIActivater>& t);
  static constexpr float kGrowRate = 7.0f;      // fraction of the way per second
  static constexpr float kClosedScale = 0.01f;  // x scale at which a shrinking panel closes

 protected:
  void OnCreate() override;
  void OnTick() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace pt
