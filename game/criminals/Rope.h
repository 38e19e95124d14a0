#pragma once
// A rope under a person: a chain of links hinged one to the next, hanging from the hook and
// ending at the weight of the one ahead. Built once, at the arrest.

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

namespace pt {

class HingeJoint;
class Weight;

class Rope : public Component {
  PT_COMPONENT(Rope)
 public:
  Ref<Rigidbody> hook;    // the first link hangs from it
  Template linkTemplate;  // a rigid body, a hinge joint and a Chain
  int links = 9;          // fixed: content may not change it

  // Spawns the links under the rope's object, each hinged to the one before (the first to the
  // hook), and ties the last one to weight. A rope is built once; a second call does nothing.
  void GenerateRope(Weight& weight);
  bool IsBuilt() const { return built_; }

  static void Reflect(TypeBuilder<Rope>& t);
  static constexpr int kLinks = 9;

 protected:
  void OnDestroy() override;

 private:
  bool built_ = false;
  Ref<HingeJoint> endJoint_;  // on the weight ahead
};

}  // namespace pt
