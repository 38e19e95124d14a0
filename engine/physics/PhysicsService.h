#pragma once
// The scene's physics: one PhysicsWorld kept in step with the scene's colliders, rigid bodies,
// hinge joints and character movers. Each fixed step it
//   1. builds joints whose fields changed, and moves every body whose object was moved (by game
//      code, a parent, a teleport: none of these reports anything by itself);
//   2. steps the world;
//   3. writes the poses of dynamic bodies to their objects;
//   4. sends trigger enter / step / exit to the active components of both objects, in the
//      world's order, with the fixed step as delta time.
// A collider that is switched off, deactivated or destroyed while overlapping sends its exits
// at once, inside that call, to the components still active on either side (a destroyed
// object's components get none). Events of the step that a callback has made stale (the pair
// was broken meanwhile) are skipped.
//
// Settings come from the project file: "settings": {"physics": {"gravity": [0, -9.81, 0],
// "ignoreCollisions": [["Character", "Coin"], ...]}}, pairs of layer names whose solids pass
// through each other (every other pair blocks).

#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace pt {

class CharacterMover;
class Collider;
class HingeJoint;
class Rigidbody;

// The project's physics settings, one per runtime; every scene's world starts from them.
struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  CollisionTable collisions;
  // Reads a "physics" settings block; false with error ("/ignoreCollisions/0: ...") on a fault.
  bool Load(const Json& block, const LayerTable& layers, std::string& error);
};

// Makes the runtime's physics settings and reads them from the project's "physics" block.
void InstallPhysicsSettings(Runtime& runtime);

class PhysicsService : public SceneService {
 public:
  explicit PhysicsService(Scene& scene);
  ~PhysicsService() override;

  static PhysicsService& Of(Scene& scene) { return scene.Service<PhysicsService>(); }

  PhysicsWorld& World() { return world_; }
  Vec3 Gravity() const { return world_.Gravity(); }
  void SetGravity(Vec3 gravity) { world_.SetGravity(gravity); }
  void SetCollisionTable(const CollisionTable& table) { world_.SetCollisionTable(table); }

  // Colliders (solid and trigger) on the mask's layers overlapping the sphere, in the order
  // they were switched on. Pointers are good for this frame only.
  void SphereOverlap(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out);
  std::vector<Collider*> SphereOverlap(Vec3 center, float radius, LayerMask mask);
  // The collider a world body belongs to, or null.
  Collider* ColliderOf(BodyId body) const;

  void OnFixedStep(float dt) override;

  // Calls f(Rigidbody&) for each rigid body switched on, in no set order: the moving bodies,
  // without walking the scene for them.
  template <class F>
  void ForEachRigidbody(F&& f) const {
    for (const RigidRec& r : rigidbodies_) f(*r.rb);
  }

  // Registration, from the components' enable and disable.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddRigidbody(Rigidbody& rb);
  void RemoveRigidbody(Rigidbody& rb);
  void AddJoint(HingeJoint& j);
  void RemoveJoint(HingeJoint& j);
  // A character mover's move, starting from wherever game code has put its object.
  MoveResult MoveCharacter(CharacterMover& m, Vec3 motion);

 private:
  struct ColliderRec {
    Collider* collider;
    bool mover;
    Rigidbody* rb;  // attached rigid body (followed), or null
    // What the body was last given, to see changes.
    Pose pose;
    Shape shape;
    Vec3 center;
    int layer;
    bool trigger;
    // The object's transform stamp and the collider's own shape when pose and shape were last
    // composed: while both hold, neither is composed again.
    uint64_t stamp;
    Shape localShape;
    Vec3 localCenter;
  };
  struct RigidRec {
    Rigidbody* rb;
    uint64_t stamp;  // the object's transform stamp when pose was last composed
    Pose pose;
    Shape shape;
    Vec3 center;
    int layer;
    bool kinematic;
    float mass;
    bool gravity;
  };

  void CreateColliderBody(Collider& c);
  void DestroyColliderBody(Collider& c);
  // Colliders on rb's object and below that move with rb (or would, once it is there).
  void ReattachColliders(SceneObject& root);
  void SetBodyCollider(BodyId body, Collider* c);
  void ClearBodyCollider(BodyId body);
  void PushPoses();
  void PullDynamicPoses();
  void BuildJoints();
  // Takes the world's pending events and sends them. Called again from inside a callback, it
  // queues them behind the running loop.
  void Dispatch();
  uint64_t OwnerOf(const Collider& c) const;
  // The trigger hooks any component of c's object has (see TypeInfo::triggerHooks).
  unsigned ObjectTriggerHooks(Collider& c) const;

  Scene& scene_;
  PhysicsWorld world_;
  std::vector<ColliderRec> colliders_;
  std::vector<RigidRec> rigidbodies_;
  std::vector<HingeJoint*> joints_;
  std::vector<std::pair<uint32_t, Collider*>> bodyColliders_;  // by body slot: generation, owner
  std::vector<TriggerEvent> incoming_;
  std::vector<TriggerEvent> queue_;
  std::vector<std::pair<Collider*, Collider*>> sides_;  // queue_'s trigger and other colliders
  bool dispatching_ = false;
  size_t dispatchIndex_ = 0;
  std::vector<BodyId> overlapScratch_;
  std::vector<Collider*> retriggerScratch_;
};

}  // namespace pt
