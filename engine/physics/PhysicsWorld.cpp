#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace pt {

namespace {

constexpr float kMinExtent = 1e-3f;
// Chains stretch under load at Bullet's 10 solver iterations and error reduction of 0.2 per
// 0.02 s step. Iterations of the joints' own and a stronger pull back keep a rope as tight as
// four substeps did at a quarter of the collision work; contacts keep the default, so resting
// coins behave as before. Past 12 iterations a rope hangs no tighter: what gap is left is its
// stretch.
constexpr int kSolverIterations = 10;
constexpr int kJointSolverIterations = 12;
constexpr float kJointErrorReduction = 0.8f;
// Small dynamic bodies (coins) tunnel and wobble for seconds without CCD and a little
// rolling and spinning friction.
constexpr float kRollingFriction = 0.01f;

std::unique_ptr<btCollisionShape> MakeShape(const Shape& s) {
  float r = std::max(s.radius, kMinExtent);
  switch (s.type) {
    case ShapeType::None:
      return std::make_unique<btEmptyShape>();
    case ShapeType::Box: {
      Vec3 h = s.size * 0.5f;
      return std::make_unique<btBoxShape>(btVector3(
          std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)));
    }
    case ShapeType::Sphere:
      return std::make_unique<btSphereShape>(r);
    case ShapeType::Capsule:
      return std::make_unique<btCapsuleShape>(r, std::max(s.height - 2 * r, 0.0f));
    case ShapeType::Cylinder:
      return std::make_unique<btCylinderShape>(
          btVector3(r, std::max(s.height * 0.5f, kMinExtent), r));
  }
  return std::make_unique<btEmptyShape>();
}

// Half the shape's thinnest dimension: the CCD threshold and swept-sphere radius.
float ThinHalfExtent(const Shape& s) {
  switch (s.type) {
    case ShapeType::Box:
      return std::max(std::min({s.size.x, s.size.y, s.size.z}) * 0.5f, kMinExtent);
    case ShapeType::Cylinder:
      return std::max(std::min(s.radius, s.height * 0.5f), kMinExtent);
    case ShapeType::None:
      return 0.1f;
    default:
      return std::max(s.radius, kMinExtent);
  }
}

btTransform BodyTransform(const Pose& pose, Vec3 center) {
  btQuaternion q = ToBt(pose.rotation.Normalized());
  btTransform t(q, ToBt(pose.position));
  t.setOrigin(t * ToBt(center));
  return t;
}

Pose PoseOf(const btTransform& t, Vec3 center) {
  Pose p;
  p.rotation = FromBt(t.getRotation());
  p.position = FromBt(t.getOrigin() - t.getBasis() * ToBt(center));
  return p;
}

// A ball or a capsule as Bullet holds it: the segment a..b (a point for a ball) grown by radius.
struct Core {
  btVector3 a, b;
  btScalar radius;
};

bool CoreOf(const btCollisionObject& o, Core& out) {
  const btCollisionShape* s = o.getCollisionShape();
  const btTransform& t = o.getWorldTransform();
  if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    out = {t.getOrigin(), t.getOrigin(), static_cast<const btSphereShape*>(s)->getRadius()};
    return true;
  }
  if (s->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    auto* c = static_cast<const btCapsuleShape*>(s);
    btVector3 half = t.getBasis().getColumn(c->getUpAxis()) * c->getHalfHeight();
    out = {t.getOrigin() - half, t.getOrigin() + half, c->getRadius()};
    return true;
  }
  return false;
}

// The squared distance between the segments p1..q1 and p2..q2 (either may be a point).
btScalar SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                          const btVector3& q2) {
  constexpr btScalar kTiny = 1e-12f;
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  btScalar s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) return r.length2();
  if (a <= kTiny) {
    t = btClamped(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= kTiny) {
      s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      s = denom > kTiny ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = btClamped((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Whether a ball or capsule touches a box, when the capsule stands along the box's own y
// axis (a person on level ground): then the closest points come from each axis alone.
// Undecided (-1) for a capsule at any other angle.
int CoreTouchesBox(const Core& c, const btBoxShape& box, const btTransform& boxPose) {
  const btVector3 a = boxPose.invXform(c.a), b = boxPose.invXform(c.b);
  constexpr btScalar kUpright = 1e-5f;
  if (std::fabs(a.x() - b.x()) > kUpright || std::fabs(a.z() - b.z()) > kUpright) return -1;
  const btVector3 e = box.getHalfExtentsWithMargin();
  const btScalar low = std::min(a.y(), b.y()), high = std::max(a.y(), b.y());
  const btScalar dx = std::max(std::fabs(a.x()) - e.x(), btScalar(0));
  const btScalar dz = std::max(std::fabs(a.z()) - e.z(), btScalar(0));
  const btScalar dy = std::max({low - e.y(), -e.y() - high, btScalar(0)});
  return dx * dx + dy * dy + dz * dz <= c.radius * c.radius ? 1 : 0;
}

// Whether the two shapes touch (their surfaces meet or overlap), for the pairs a crowd makes
// most: balls and capsules with each other, and with boxes. Undecided (-1) for the rest,
// which Bullet's contact test answers.
int ExactTouch(const btCollisionObject& o0, const btCollisionObject& o1) {
  Core c0, c1;
  const bool core0 = CoreOf(o0, c0), core1 = CoreOf(o1, c1);
  if (core0 && core1) {
    const btScalar reach = c0.radius + c1.radius;
    return SegmentDistance2(c0.a, c0.b, c1.a, c1.b) <= reach * reach ? 1 : 0;
  }
  auto box = [](const btCollisionObject& o) {
    const btCollisionShape* s = o.getCollisionShape();
    return s->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(s) : nullptr;
  };
  if (core0) {
    if (const btBoxShape* b = box(o1)) return CoreTouchesBox(c0, *b, o1.getWorldTransform());
  } else if (core1) {
    if (const btBoxShape* b = box(o0)) return CoreTouchesBox(c1, *b, o0.getWorldTransform());
  }
  return -1;
}

// Trigger pairs are computed afresh each pass from their current poses (a cached contact
// point outlives the overlap by a few steps). Balls and capsules against each other and
// against boxes get an exact test here, which is cheaper than Bullet's; the rest go through
// Bullet, except pairs where neither side moved: their last result still holds, which keeps
// pads resting on the ground nearly free.
void TriggerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info) {
  auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  auto* w = static_cast<PhysicsWorld::Impl*>(o0->getUserPointer());
  const BodyRec& a = w->Slot(o0);
  const BodyRec& b = w->Slot(o1);
  if (a.trigger || b.trigger) {
    const bool trigger0 = a.trigger;
    auto touches = [&] {
      w->exactTouches.emplace_back(uint32_t((trigger0 ? o0 : o1)->getUserIndex()),
                                   uint32_t((trigger0 ? o1 : o0)->getUserIndex()));
    };
    const bool still = w->IsStill(a) && w->IsStill(b);
    ExactAnswer* answer = w->ExactAnswerOf(pair);
    if (still && !pair.m_algorithm && answer && answer->Of(pair)) {
      // Answered here last pass, and nothing moved or was jointed since.
      if (answer->touching) touches();
      return;
    }
    // The broadphase keeps a pair while its padded bounds overlap; bodies whose own bounds
    // are apart cannot touch, nor can bodies a joint joins. Balls, capsules and boxes are
    // then answered exactly here, and keep no contact points.
    const btBroadphaseProxy& p0 = *pair.m_pProxy0;
    const btBroadphaseProxy& p1 = *pair.m_pProxy1;
    const bool near = TestAabbAgainstAabb2(p0.m_aabbMin, p0.m_aabbMax, p1.m_aabbMin, p1.m_aabbMax);
    const int touch = near && dispatcher.needsCollision(o0, o1) ? ExactTouch(*o0, *o1) : 0;
    if (touch >= 0) {
      // Contact points Bullet found for the pair before (a capsule that stood tilted, bodies
      // not jointed yet) go.
      if (pair.m_algorithm)
        w->broadphase->getOverlappingPairCache()->cleanOverlappingPair(pair, &dispatcher);
      if (touch == 1) touches();
      if (answer) *answer = {pair.m_pProxy0->m_uniqueId, pair.m_pProxy1->m_uniqueId, touch == 1};
      return;
    }
    if (pair.m_algorithm) {
      if (still) return;
      w->manifoldScratch.resize(0);
      pair.m_algorithm->getAllContactManifolds(w->manifoldScratch);
      for (int i = 0; i < w->manifoldScratch.size(); i++) w->manifoldScratch[i]->clearManifold();
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  // Queries' temporary probes never enter the pair cache, but stay safe if one does.
  if (oa->getUserIndex() < 0 || ob->getUserIndex() < 0) return false;
  return world->ShouldPair(world->Slot(oa), world->Slot(ob));
}

void BoundsWorld::updateAabbs() {
  // Awake dynamic bodies moved in the last step's integration; the rest, if their pose was set.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); i++) {
    btRigidBody* b = m_nonStaticRigidBodies[i];
    if (!b->isStaticOrKinematicObject() && b->isActive() && owner_.Collides(owner_.Slot(b))) {
      updateSingleAabb(b);
    }
  }
  owner_.FlushBounds(/*skipAwakeDynamic=*/true);
}

void BoundsWorld::saveKinematicState(btScalar timeStep) {
  // A kinematic body's velocity is how far its pose moved over the step. One whose pose was not
  // set since the last step stands still: it gets exactly zero without the sum (which rounds to
  // a small spin), and one already at rest is left alone. Only the kinematic few are looked
  // at, not every body in the world.
  for (uint32_t slot : owner_.KinematicSlots()) {
    const BodyRec& rec = owner_.bodies[slot];
    btRigidBody* b = rec.body.get();
    if (!b->isInWorld() || b->getActivationState() == ISLAND_SLEEPING) continue;
    if (owner_.MovedSinceLastPass(rec)) {
      b->saveKinematicState(timeStep);
    } else if (!b->getLinearVelocity().isZero() || !b->getAngularVelocity().isZero()) {
      const btVector3 zero(0, 0, 0);
      b->setLinearVelocity(zero);
      b->setAngularVelocity(zero);
      b->setInterpolationLinearVelocity(zero);
      b->setInterpolationAngularVelocity(zero);
      b->setInterpolationWorldTransform(b->getWorldTransform());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Impl

PhysicsWorld::Impl::Impl() {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<BoundsWorld>(*this, dispatcher.get(), broadphase.get(), solver.get(),
                                        config.get());
  filter.world = this;
  world->getPairCache()->setOverlapFilterCallback(&filter);
  dispatcher->setNearCallback(TriggerNearCallback);
  world->setGravity(ToBt(gravity));
  world->getSolverInfo().m_numIterations = kSolverIterations;
}

PhysicsWorld::Impl::~Impl() {
  for (JointRec& j : joints) {
    if (j.alive) world->removeConstraint(j.hinge.get());
  }
  for (BodyRec& b : bodies) {
    if (b.alive) world->removeRigidBody(b.body.get());
  }
  world.reset();
}

BodyRec* PhysicsWorld::Impl::Find(BodyId id) {
  if (!id || id.slot >= bodies.size()) return nullptr;
  BodyRec& r = bodies[id.slot];
  return r.alive && r.generation == id.generation ? &r : nullptr;
}

const BodyRec* PhysicsWorld::Impl::Find(BodyId id) const {
  return const_cast<Impl*>(this)->Find(id);
}

bool PhysicsWorld::Impl::ShouldPair(const BodyRec& a, const BodyRec& b) const {
  if (!a.enabled || !b.enabled) return false;
  if (a.shape.type == ShapeType::None || b.shape.type == ShapeType::None) return false;
  if (a.owner != 0 && a.owner == b.owner) return false;
  if (a.trigger && b.trigger) return false;
  if (a.trigger || b.trigger) return true;
  // Solids need a dynamic side to matter to the solver; movers find static walls by sweeping.
  if (a.motion != Motion::Dynamic && b.motion != Motion::Dynamic) return false;
  return layers.Collides(a.layer, b.layer);
}

bool PhysicsWorld::Impl::BlocksMover(const BodyRec& self, const BodyRec& other) const {
  if (&self == &other || !other.enabled || other.trigger) return false;
  if (other.shape.type == ShapeType::None) return false;
  if (self.owner != 0 && self.owner == other.owner) return false;
  return layers.Collides(self.layer, other.layer);
}

const std::vector<uint32_t>& PhysicsWorld::Impl::KinematicSlots() {
  if (kinematicSlotsStale) {
    kinematicSlots.clear();
    for (uint32_t slot = 0; slot < bodies.size(); slot++) {
      const BodyRec& rec = bodies[slot];
      if (rec.alive && rec.body && rec.motion == Motion::Kinematic) kinematicSlots.push_back(slot);
    }
    kinematicSlotsStale = false;
  }
  return kinematicSlots;
}

void PhysicsWorld::Impl::ApplyFlags(BodyRec& rec) {
  btRigidBody& b = *rec.body;
  int flags = b.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (rec.motion == Motion::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (rec.motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (rec.trigger || !rec.enabled || rec.shape.type == ShapeType::None) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  }
  b.setCollisionFlags(flags);

  bool dynamic = rec.motion == Motion::Dynamic;
  if (dynamic) {
    btVector3 inertia(0, 0, 0);
    if (rec.shape.type == ShapeType::None) {
      // A body without a collider still needs to turn: give it a 0.2 m ball's inertia.
      inertia.setValue(1, 1, 1);
      inertia *= 0.4f * rec.mass * 0.01f;
    } else {
      rec.btShape->calculateLocalInertia(rec.mass, inertia);
    }
    b.setMassProps(rec.mass, inertia);
    float thin = ThinHalfExtent(rec.shape);
    b.setCcdMotionThreshold(thin);
    b.setCcdSweptSphereRadius(thin);
    b.setRollingFriction(kRollingFriction);
    b.setSpinningFriction(kRollingFriction);
  } else {
    b.setMassProps(0, btVector3(0, 0, 0));
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setCcdMotionThreshold(0);
    b.setRollingFriction(0);
    b.setSpinningFriction(0);
  }
  b.updateInertiaTensor();
  if (dynamic && rec.gravity) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(ToBt(gravity));
  } else {
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  // Triggers and kinematic bodies never sleep: a sleeping pair is not tested, and a trigger
  // must still see a body that came to rest inside it.
  if (rec.trigger || rec.motion == Motion::Kinematic) {
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.forceActivationState(ACTIVE_TAG);
    b.setDeactivationTime(0);
  }
}

void PhysicsWorld::Impl::Reinsert(BodyRec& rec) {
  if (rec.body->isInWorld()) world->removeRigidBody(rec.body.get());
  // Its pairs are new: the next pass must work them out, not take the last answer.
  rec.changedAt = nextPass;
  // A new body and a change of motion both come here.
  kinematicSlotsStale = true;
  ApplyFlags(rec);
  world->addRigidBody(rec.body.get(), btBroadphaseProxy::DefaultFilter,
                      btBroadphaseProxy::AllFilter);
}

BodyId PhysicsWorld::Impl::NewBody(const BodyDef& def) {
  uint32_t slot;
  if (!freeBodies.empty()) {
    slot = freeBodies.back();
    freeBodies.pop_back();
  } else {
    slot = uint32_t(bodies.size());
    bodies.emplace_back();
  }
  BodyRec& rec = bodies[slot];
  rec.generation = rec.generation + 1 == 0 ? 1 : rec.generation + 1;
  rec.alive = true;
  rec.serial = nextSerial++;
  rec.owner = def.owner;
  rec.layer = def.layer;
  if (!CollisionTable::Valid(rec.layer)) {
    Log::Warning("physics: layer " + std::to_string(def.layer) + " out of range, using 0");
    rec.layer = 0;
  }
  rec.trigger = def.trigger;
  rec.enabled = def.enabled;
  rec.gravity = def.gravity;
  rec.isMover = false;
  rec.grounded = false;
  rec.motion = def.motion;
  rec.mass = def.mass > 0 ? def.mass : 1.0f;
  rec.shape = def.shape;
  rec.center = def.center;
  rec.joints.clear();
  rec.btShape = MakeShape(def.shape);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, rec.btShape.get());
  rec.body = std::make_unique<btRigidBody>(info);
  rec.body->setWorldTransform(BodyTransform(def.pose, def.center));
  rec.body->setInterpolationWorldTransform(rec.body->getWorldTransform());
  rec.body->setUserIndex(int(slot));
  rec.body->setUserPointer(this);
  Reinsert(rec);
  return {slot, rec.generation};
}

void PhysicsWorld::Impl::SetTransform(BodyRec& rec, const btTransform& t) {
  btRigidBody& b = *rec.body;
  if (rec.motion == Motion::Kinematic) {
    // The solver derives the kinematic velocity from the last step's pose.
    b.setWorldTransform(t);
  } else {
    b.setWorldTransform(t);
    b.setInterpolationWorldTransform(t);
    if (rec.motion == Motion::Dynamic) b.activate(true);
  }
  rec.changedAt = nextPass;
  staleBounds.push_back(uint32_t(b.getUserIndex()));
}

void PhysicsWorld::Impl::FlushBounds(bool skipAwakeDynamic) {
  for (uint32_t slot : staleBounds) {
    BodyRec& rec = bodies[slot];
    if (!rec.alive || !rec.body || !rec.body->isInWorld()) continue;
    if (skipAwakeDynamic && rec.motion == Motion::Dynamic && rec.body->isActive()) continue;
    if (Collides(rec)) world->updateSingleAabb(rec.body.get());
  }
  staleBounds.clear();
}

void PhysicsWorld::Impl::EmitExits(uint32_t slot) {
  auto touches = [slot](const TriggerPair& p) { return p.trigger == slot || p.other == slot; };
  for (const TriggerPair& p : pairs) {
    if (touches(p)) {
      events.push_back({TriggerPhase::Exit, IdOf(p.trigger), IdOf(p.other), bodies[p.trigger].owner,
                        bodies[p.other].owner});
    }
  }
  auto kept = std::remove_if(pairs.begin(), pairs.end(), touches);
  pairsBroken += uint64_t(pairs.end() - kept);
  pairs.erase(kept, pairs.end());
}

void PhysicsWorld::Impl::RemoveJointSlot(uint32_t slot) {
  JointRec& j = joints[slot];
  world->removeConstraint(j.hinge.get());
  auto unlink = [&](uint32_t body) {
    bodies[body].changedAt = nextPass;
    auto& list = bodies[body].joints;
    list.erase(std::remove(list.begin(), list.end(), slot), list.end());
    if (bodies[body].motion == Motion::Dynamic) bodies[body].body->activate(true);
  };
  unlink(j.body);
  if (j.connected >= 0) unlink(uint32_t(j.connected));
  j.hinge.reset();
  j.alive = false;
  liveJoints--;
  freeJoints.push_back(slot);
}

void PhysicsWorld::Impl::MarkMovingDynamics() {
  // Awake dynamic bodies move after this pass's collision detection, also the ones about to
  // fall asleep at its end: the next pass must not trust their old contacts.
  const auto& moving = world->getNonStaticRigidBodies();
  for (int i = 0; i < moving.size(); i++) {
    const btRigidBody* b = moving[i];
    if (!b->isStaticOrKinematicObject() && b->isActive()) {
      bodies[uint32_t(b->getUserIndex())].changedAt = nextPass + 1;
    }
  }
}

void PhysicsWorld::Impl::UpdateTriggerPairs() {
  scratch.clear();
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; i++) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const BodyRec& a = Slot(m->getBody0());
    const BodyRec& b = Slot(m->getBody1());
    if (!a.trigger && !b.trigger) continue;
    bool touching = false;
    for (int c = 0; c < m->getNumContacts(); c++) {
      if (m->getContactPoint(c).getDistance() <= 0) {
        touching = true;
        break;
      }
    }
    if (!touching) continue;
    const BodyRec& t = a.trigger ? a : b;
    const BodyRec& o = a.trigger ? b : a;
    scratch.push_back(
        {t.serial, o.serial, uint32_t(t.body->getUserIndex()), uint32_t(o.body->getUserIndex())});
  }
  for (auto [t, o] : exactTouches) scratch.push_back({bodies[t].serial, bodies[o].serial, t, o});
  auto event = [&](TriggerPhase phase, const TriggerPair& p) {
    events.push_back(
        {phase, IdOf(p.trigger), IdOf(p.other), bodies[p.trigger].owner, bodies[p.other].owner});
  };
  // The same touching pairs met in the same order as last step, and none broken since: the
  // sorted list already holds them, and nothing enters or exits. A crowd standing still on the
  // ground is that case every step.
  auto same = [](const TriggerPair& a, const TriggerPair& b) { return a.SameAs(b); };
  if (pairsBroken == brokenAtLastPass &&
      std::equal(scratch.begin(), scratch.end(), lastPassOrder.begin(), lastPassOrder.end(),
                 same)) {
    for (const TriggerPair& p : pairs) event(TriggerPhase::Step, p);
    return;
  }
  // Grows with the list itself, so that a steady frame allocates nothing here either.
  if (lastPassOrder.capacity() < scratch.size()) lastPassOrder.reserve(scratch.capacity());
  lastPassOrder.assign(scratch.begin(), scratch.end());
  brokenAtLastPass = pairsBroken;
  std::sort(scratch.begin(), scratch.end());

  // Exits first, then enter (for new pairs) and step for every overlapping pair.
  size_t j = 0;
  for (const TriggerPair& p : pairs) {
    while (j < scratch.size() && scratch[j] < p) j++;
    if (j == scratch.size() || !scratch[j].SameAs(p)) event(TriggerPhase::Exit, p);
  }
  j = 0;
  for (const TriggerPair& p : scratch) {
    while (j < pairs.size() && pairs[j] < p) j++;
    if (j == pairs.size() || !pairs[j].SameAs(p)) event(TriggerPhase::Enter, p);
    event(TriggerPhase::Step, p);
  }
  pairs.swap(scratch);
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec3 gravity) {
  impl_->gravity = gravity;
  impl_->world->setGravity(ToBt(gravity));
}

Vec3 PhysicsWorld::Gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::SetCollisionTable(const CollisionTable& table) {
  impl_->layers = table;
  for (BodyRec& rec : impl_->bodies) {
    if (rec.alive) impl_->Reinsert(rec);
  }
}

const CollisionTable& PhysicsWorld::Collisions() const {
  return impl_->layers;
}

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
  return impl_->NewBody(def);
}

void PhysicsWorld::RemoveBody(BodyId id) {
  BodyRec* rec = impl_->Find(id);
  if (!rec) return;
  impl_->EmitExits(id.slot);
  while (!rec->joints.empty()) impl_->RemoveJointSlot(rec->joints.back());
  impl_->world->removeRigidBody(rec->body.get());
  rec->body.reset();
  rec->btShape.reset();
  rec->probe.reset();
  rec->alive = false;
  impl_->kinematicSlotsStale = true;
  impl_->freeBodies.push_back(id.slot);
}

bool PhysicsWorld::IsValid(BodyId id) const {
  return impl_->Find(id) != nullptr;
}

void PhysicsWorld::SetPose(BodyId id, const Pose& pose) {
  if (BodyRec* rec = impl_->Find(id)) impl_->SetTransform(*rec, BodyTransform(pose, rec->center));
}

Pose PhysicsWorld::GetPose(BodyId id) const {
  const BodyRec* rec = impl_->Find(id);
  if (!rec) return {};
  Pose p = PoseOf(rec->body->getWorldTransform(), rec->center);
  if (rec->isMover) p.rotation = Quat::Identity();
  return p;
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  BodyRec* rec = impl_->Find(id);
  if (!rec || rec->enabled == enabled) return;
  if (!enabled) impl_->EmitExits(id.slot);
  rec->enabled = enabled;
  impl_->Reinsert(*rec);
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
  const BodyRec* rec = impl_->Find(id);
  return rec && rec->enabled;
}

void PhysicsWorld::SetTrigger(BodyId id, bool trigger) {
  BodyRec* rec = impl_->Find(id);
  if (!rec || rec->trigger == trigger) return;
  impl_->EmitExits(id.slot);
  rec->trigger = trigger;
  impl_->Reinsert(*rec);
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
  const BodyRec* rec = impl_->Find(id);
  return rec && rec->trigger;
}

void PhysicsWorld::SetMotion(BodyId id, Motion motion) {
  BodyRec* rec = impl_->Find(id);
  if (!rec || rec->motion == motion || rec->isMover) return;
  rec->motion = motion;
  impl_->Reinsert(*rec);
}

Motion PhysicsWorld::GetMotion(BodyId id) const {
  const BodyRec* rec = impl_->Find(id);
  return rec ? rec->motion : Motion::Static;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
  BodyRec* rec = impl_->Find(id);
  if (!rec) return;
  rec->mass = mass > 0 ? mass : 1.0f;
  impl_->ApplyFlags(*rec);
}

void PhysicsWorld::SetGravityEnabled(BodyId id, bool gravity) {
  BodyRec* rec = impl_->Find(id);
  if (!rec || rec->gravity == gravity) return;
  rec->gravity = gravity;
  impl_->ApplyFlags(*rec);
}

void PhysicsWorld::SetLayer(BodyId id, int layer) {
  BodyRec* rec = impl_->Find(id);
  if (!rec || rec->layer == layer || !CollisionTable::Valid(layer)) return;
  rec->layer = layer;
  impl_->Reinsert(*rec);
}

int PhysicsWorld::Layer(BodyId id) const {
  const BodyRec* rec = impl_->Find(id);
  return rec ? rec->layer : 0;
}

void PhysicsWorld::SetShape(BodyId id, const Shape& shape, Vec3 center) {
  BodyRec* rec = impl_->Find(id);
  if (!rec || rec->isMover) return;
  Pose pose = PoseOf(rec->body->getWorldTransform(), rec->center);
  if (rec->body->isInWorld()) impl_->world->removeRigidBody(rec->body.get());
  rec->shape = shape;
  rec->center = center;
  rec->btShape = MakeShape(shape);
  rec->body->setCollisionShape(rec->btShape.get());
  btTransform t = BodyTransform(pose, center);
  rec->body->setWorldTransform(t);
  rec->body->setInterpolationWorldTransform(t);
  rec->changedAt = impl_->nextPass;
  impl_->Reinsert(*rec);
}

uint64_t PhysicsWorld::Owner(BodyId id) const {
  const BodyRec* rec = impl_->Find(id);
  return rec ? rec->owner : 0;
}

Vec3 PhysicsWorld::Velocity(BodyId id) const {
  const BodyRec* rec = impl_->Find(id);
  return rec ? FromBt(rec->body->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::SetVelocity(BodyId id, Vec3 velocity) {
  BodyRec* rec = impl_->Find(id);
  if (!rec || rec->motion != Motion::Dynamic) return;
  rec->body->setLinearVelocity(ToBt(velocity));
  rec->body->activate(true);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const BodyRec* rec = impl_->Find(id);
  return rec && rec->motion == Motion::Dynamic &&
         rec->body->getActivationState() == ISLAND_SLEEPING;
}

JointId PhysicsWorld::AddHinge(const HingeDef& def) {
  Impl& w = *impl_;
  BodyRec* a = w.Find(def.body);
  BodyRec* b = def.connected ? w.Find(def.connected) : nullptr;
  if (!a || (def.connected && !b) || a == b) {
    Log::Warning("physics: hinge joint needs a body and a different connected body");
    return {};
  }
  const btTransform& ta = a->body->getWorldTransform();
  btVector3 pivotA = ToBt(def.anchor - a->center);
  Vec3 axisIn = def.axis.SqrLength() > 1e-12f ? def.axis.Normalized() : Vec3::Right();
  btVector3 axisA = ToBt(axisIn);
  btVector3 worldAnchor = ta * pivotA;
  btVector3 worldAxis = ta.getBasis() * axisA;
  std::unique_ptr<btHingeConstraint> hinge;
  if (b) {
    const btTransform& tb = b->body->getWorldTransform();
    btVector3 pivotB = def.autoConfigureConnectedAnchor ? tb.inverse() * worldAnchor
                                                        : ToBt(def.connectedAnchor - b->center);
    btVector3 axisB = tb.getBasis().transpose() * worldAxis;
    hinge = std::make_unique<btHingeConstraint>(*a->body, *b->body, pivotA, pivotB, axisA, axisB);
  } else {
    btVector3 pivotW = def.autoConfigureConnectedAnchor ? worldAnchor : ToBt(def.connectedAnchor);
    hinge = std::make_unique<btHingeConstraint>(*a->body, btTypedConstraint::getFixedBody(), pivotA,
                                                pivotW, axisA, worldAxis);
  }
  uint32_t slot;
  if (!w.freeJoints.empty()) {
    slot = w.freeJoints.back();
    w.freeJoints.pop_back();
  } else {
    slot = uint32_t(w.joints.size());
    w.joints.emplace_back();
  }
  JointRec& j = w.joints[slot];
  j.generation = j.generation + 1 == 0 ? 1 : j.generation + 1;
  j.alive = true;
  j.body = def.body.slot;
  j.connected = b ? int64_t(def.connected.slot) : -1;
  j.hinge = std::move(hinge);
  // Jointed bodies never collide with each other, as a rope's links overlap at their ends.
  j.hinge->setParam(BT_CONSTRAINT_ERP, kJointErrorReduction);
  j.hinge->setOverrideNumSolverIterations(kJointSolverIterations);
  w.world->addConstraint(j.hinge.get(), true);
  // Jointed bodies stop colliding: their pairs are worked out afresh.
  a->changedAt = w.nextPass;
  if (b) b->changedAt = w.nextPass;
  w.liveJoints++;
  a->joints.push_back(slot);
  if (b) b->joints.push_back(slot);
  if (a->motion == Motion::Dynamic) a->body->activate(true);
  if (b && b->motion == Motion::Dynamic) b->body->activate(true);
  return {slot, j.generation};
}

void PhysicsWorld::RemoveJoint(JointId id) {
  if (IsValid(id)) impl_->RemoveJointSlot(id.slot);
}

bool PhysicsWorld::IsValid(JointId id) const {
  return id && id.slot < impl_->joints.size() && impl_->joints[id.slot].alive &&
         impl_->joints[id.slot].generation == id.generation;
}

int PhysicsWorld::JointCount() const {
  return impl_->liveJoints;
}

void PhysicsWorld::JointAnchors(JointId id, Vec3& onBody, Vec3& onConnected) const {
  if (!IsValid(id)) return;
  const btHingeConstraint& h = *impl_->joints[id.slot].hinge;
  onBody = FromBt(h.getRigidBodyA().getWorldTransform() * h.getAFrame().getOrigin());
  onConnected = FromBt(h.getRigidBodyB().getWorldTransform() * h.getBFrame().getOrigin());
}

void PhysicsWorld::Step(float dt) {
  Impl& w = *impl_;
  if (dt <= 0) return;
  w.MarkMovingDynamics();
  // maxSubSteps 0: exactly one solver step of the given length, no interpolation.
  auto t0 = std::chrono::steady_clock::now();
  w.exactTouches.clear();
  w.world->stepSimulation(dt, 0);
  w.solverSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  w.nextPass++;
  w.UpdateTriggerPairs();
}

double PhysicsWorld::SolverSeconds() const {
  return impl_->solverSeconds;
}

void PhysicsWorld::TakeEvents(std::vector<TriggerEvent>& out) {
  out.clear();
  out.swap(impl_->events);
}

uint64_t PhysicsWorld::PairsBroken() const {
  return impl_->pairsBroken;
}

bool PhysicsWorld::AreTouching(BodyId trigger, BodyId other) const {
  const BodyRec* t = impl_->Find(trigger);
  const BodyRec* o = impl_->Find(other);
  if (!t || !o) return false;
  TriggerPair key{t->serial, o->serial, 0, 0};
  auto it = std::lower_bound(impl_->pairs.begin(), impl_->pairs.end(), key);
  return it != impl_->pairs.end() && it->SameAs(key);
}

}  // namespace pt
