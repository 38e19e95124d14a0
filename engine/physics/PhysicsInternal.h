#pragma once
// The physics world's private state, shared by its .cpp files. Only engine/physics includes it.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

static_assert(sizeof(btScalar) == 4, "the engine expects Bullet's float build (pkg-config bullet)");

namespace pt {

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}

// Skin kept between the mover and what it touches, and how far below it looks for ground.
inline constexpr float kMoverSkin = 0.01f;
inline constexpr float kMoverSnap = 0.06f;
// Ground is a contact whose normal is within 45 degrees of up.
inline constexpr float kGroundNormalY = 0.7071f;

struct BodyRec {
  uint32_t generation = 0;
  bool alive = false;
  uint64_t serial = 0;  // creation order: events and query results come out in it
  uint64_t owner = 0;
  int layer = 0;
  bool trigger = false;
  bool enabled = true;
  bool gravity = true;
  bool isMover = false;
  bool grounded = false;
  uint64_t changedAt = 0;  // the first collision pass that sees the body's current pose
  Motion motion = Motion::Static;
  float mass = 1.0f;
  Shape shape;
  Vec3 center;
  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btRigidBody> body;
  std::vector<uint32_t> joints;
  // Movers only: a stand-in for the capsule in contact tests, placed where the move got to.
  std::unique_ptr<btCollisionObject> probe;
};

struct JointRec {
  uint32_t generation = 0;
  bool alive = false;
  uint32_t body = 0;
  int64_t connected = -1;  // slot, or -1 for the world
  std::unique_ptr<btHingeConstraint> hinge;
};

// The last exact answer for the broadphase pair at one place in the pair cache's array; a
// pair that moved there since (the cache fills holes from its end) has other proxies.
struct ExactAnswer {
  int proxy0 = -1, proxy1 = -1;
  bool touching = false;
  bool Of(const btBroadphasePair& p) const {
    return p.m_pProxy0->m_uniqueId == proxy0 && p.m_pProxy1->m_uniqueId == proxy1;
  }
};

struct TriggerPair {
  uint64_t triggerSerial;
  uint64_t otherSerial;
  uint32_t trigger;
  uint32_t other;
  bool operator<(const TriggerPair& o) const {
    return triggerSerial != o.triggerSerial ? triggerSerial < o.triggerSerial
                                            : otherSerial < o.otherSerial;
  }
  bool SameAs(const TriggerPair& o) const {
    return triggerSerial == o.triggerSerial && otherSerial == o.otherSerial;
  }
};

// The dynamics world with one change: a step recomputes the broadphase bounds only of bodies
// that can have moved (awake dynamic ones, and the ones whose pose was set since the last
// step), not of every body. Bodies left alone settle into the broadphase's tree of still ones.
class BoundsWorld : public btDiscreteDynamicsWorld {
 public:
  BoundsWorld(PhysicsWorld::Impl& owner, btDispatcher* dispatcher,
              btBroadphaseInterface* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), owner_(owner) {}
  void updateAabbs() override;
  void saveKinematicState(btScalar timeStep) override;

 private:
  PhysicsWorld::Impl& owner_;
};

// Decides which broadphase pairs exist at all: the trigger rules and the layer table.
struct PairFilter : btOverlapFilterCallback {
  const PhysicsWorld::Impl* world = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  BodyRec* Find(BodyId id);
  const BodyRec* Find(BodyId id) const;
  BodyRec& Slot(const btCollisionObject* o) { return bodies[uint32_t(o->getUserIndex())]; }
  const BodyRec& Slot(const btCollisionObject* o) const {
    return bodies[uint32_t(o->getUserIndex())];
  }
  BodyId IdOf(uint32_t slot) const { return {slot, bodies[slot].generation}; }

  bool ShouldPair(const BodyRec& a, const BodyRec& b) const;
  // Whether the body takes part in any pair or query. One that does not (a rope link, a body
  // whose collider is off) keeps the bounds it was added with: placing it in the broadphase
  // each step would only find pairs the filter turns down. Turning it on re-adds it, with
  // fresh bounds.
  bool Collides(const BodyRec& rec) const {
    return rec.enabled && rec.shape.type != ShapeType::None;
  }
  // Whether the body's pose was set (or the body re-added) since the last step.
  bool MovedSinceLastPass(const BodyRec& rec) const { return rec.changedAt >= nextPass; }
  // Whether the body's pose is the one the previous collision pass saw.
  bool IsStill(const BodyRec& rec) const {
    return !MovedSinceLastPass(rec) && !(rec.motion == Motion::Dynamic && rec.body->isActive());
  }
  // Where the pair's last exact answer is kept, or null if the pair is not one of the cache's.
  ExactAnswer* ExactAnswerOf(const btBroadphasePair& pair) {
    btBroadphasePairArray& all = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    if (all.size() == 0 || &pair < &all[0] || &pair >= &all[0] + all.size()) return nullptr;
    const size_t i = size_t(&pair - &all[0]);
    if (exactAnswers.size() < size_t(all.size())) exactAnswers.resize(size_t(all.capacity()));
    return &exactAnswers[i];
  }
  // Whether other is a solid the mover self is blocked by.
  bool BlocksMover(const BodyRec& self, const BodyRec& other) const;

  BodyId NewBody(const BodyDef& def);
  // Puts the body's flags, mass and gravity into Bullet and (re)adds it to the world, which
  // drops its broadphase pairs so the filter sees them afresh.
  void Reinsert(BodyRec& rec);
  void ApplyFlags(BodyRec& rec);
  void SetTransform(BodyRec& rec, const btTransform& t);
  // Brings the broadphase bounds of bodies whose pose was set since the last step or query up
  // to date: before a query, and in a step (which has already done the awake dynamic ones).
  void FlushBounds(bool skipAwakeDynamic = false);
  void EmitExits(uint32_t slot);
  void RemoveJointSlot(uint32_t slot);
  void MarkMovingDynamics();
  void UpdateTriggerPairs();

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<BoundsWorld> world;
  PairFilter filter;
  CollisionTable layers;
  Vec3 gravity{0, -9.81f, 0};

  std::vector<BodyRec> bodies;
  std::vector<uint32_t> freeBodies;
  std::vector<JointRec> joints;
  std::vector<uint32_t> freeJoints;
  int liveJoints = 0;
  uint64_t nextSerial = 1;
  double solverSeconds = 0;
  uint64_t nextPass = 1;  // collision passes so far (one per step), plus one
  btManifoldArray manifoldScratch;

  std::vector<TriggerPair> pairs;  // overlapping at the last step, sorted
  uint64_t pairsBroken = 0;        // pairs a body's removal, disabling or retyping broke, ever
  std::vector<TriggerPair> scratch;
  std::vector<TriggerPair> lastPassOrder;  // the last pass's touching pairs, in manifold order
  uint64_t brokenAtLastPass = 0;           // pairsBroken when it was taken
  std::vector<TriggerEvent> events;
  // Trigger pairs this pass found touching by an exact test of their own, without a manifold;
  // filled during the step's collision pass as (trigger slot, other slot).
  std::vector<std::pair<uint32_t, uint32_t>> exactTouches;
  std::vector<ExactAnswer> exactAnswers;  // by place in the pair cache's array
  mutable std::vector<uint32_t> overlapScratch;
  std::vector<btCollisionObject*> moverScratch;
  std::vector<uint32_t> staleBounds;  // slots moved since the last step or query
  // The kinematic bodies' slots, found again after a body is made, changes motion or goes.
  std::vector<uint32_t> kinematicSlots;
  bool kinematicSlotsStale = true;
  const std::vector<uint32_t>& KinematicSlots();
};

}  // namespace pt
