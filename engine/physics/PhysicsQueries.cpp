// The character mover and the sphere-overlap query: sweeps and contact tests against the world.

#include <algorithm>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace pt {

namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationPasses = 3;
// A sweep that runs along a surface (its direction within this cosine of the surface's plane)
// does not hit it. A slide starts in contact, and its direction, made tangent to the surface,
// comes out a rounding error into or out of it: counted as a hit, it would stop the slide dead.
constexpr float kGrazing = 1e-3f;

// Closest blocking hit along a sweep, ignoring surfaces the mover slides along or leaves.
struct MoverSweep : btCollisionWorld::ConvexResultCallback {
  MoverSweep(const PhysicsWorld::Impl& w, const BodyRec& self, const btVector3& dir)
      : world(w), mover(self), direction(dir) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o->getUserIndex() >= 0 && world.BlocksMover(mover, world.Slot(o));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(direction) >= -kGrazing * n.length() * direction.length() ||
        r.m_hitFraction >= m_closestHitFraction) {
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    normal = n;
    hit = true;
    return r.m_hitFraction;
  }
  const PhysicsWorld::Impl& world;
  const BodyRec& mover;
  btVector3 direction;
  btVector3 normal{0, 0, 0};
  bool hit = false;
};

// Solids the mover may touch: bounding boxes within the snap distance of its capsule.
struct MoverCandidates : btBroadphaseAabbCallback {
  MoverCandidates(const PhysicsWorld::Impl& w, const BodyRec& self,
                  std::vector<btCollisionObject*>& out)
      : world(w), mover(self), found(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() >= 0 && world.BlocksMover(mover, world.Slot(o))) found.push_back(o);
    return true;
  }
  const PhysicsWorld::Impl& world;
  const BodyRec& mover;
  std::vector<btCollisionObject*>& found;
};

// Closest points between the mover's capsule and one solid, up to the snap distance: the
// nearest ground below it and the push that takes it out of what it overlaps. Separated
// shapes need no penetration solver, which keeps a walk over flat ground cheap.
struct MoverContacts : btCollisionWorld::ContactResultCallback {
  explicit MoverContacts(const btCollisionObject* self) : probe(self) {
    m_closestDistanceThreshold = kMoverSnap;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // The normal points from the other body to the mover.
    btVector3 n = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    float distance = cp.getDistance();
    if (distance > kMoverSnap) return 0;
    if (distance < 0) push += n * -distance;
    if (n.y() > kGroundNormalY && distance < groundDistance) {
      groundDistance = distance;
      groundNormal = n;
      ground = true;
    }
    return 0;
  }
  void Reset() {
    push.setZero();
    ground = false;
    groundDistance = kMoverSnap;
    groundNormal.setValue(0, 1, 0);
  }
  const btCollisionObject* probe;
  btVector3 push{0, 0, 0};
  bool ground = false;
  float groundDistance = kMoverSnap;
  btVector3 groundNormal{0, 1, 0};
};

// Every enabled body on the mask's layers that the probe touches.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const PhysicsWorld::Impl& w, const btCollisionObject* p, uint32_t m,
                   std::vector<uint32_t>& out)
      : world(w), probe(p), mask(m), slots(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == probe || o->getUserIndex() < 0) return false;
    const BodyRec& rec = world.Slot(o);
    return rec.enabled && rec.shape.type != ShapeType::None && ((mask >> rec.layer) & 1u) != 0;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* o =
        w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
    slots.push_back(uint32_t(o->getUserIndex()));
    return 0;
  }
  const PhysicsWorld::Impl& world;
  const btCollisionObject* probe;
  uint32_t mask;
  std::vector<uint32_t>& slots;
};

// What is left of motion once it may not run into any of the surfaces met so far (their
// normals, the newest last): along the newest, or along the crease it makes with an earlier one
// that the slide would run into; nothing where a third would still be in the way.
btVector3 Slide(const btVector3& motion, const btVector3* normals, int count) {
  const btVector3& n = normals[count - 1];
  btVector3 along = motion - n * motion.dot(n);
  for (int j = 0; j < count - 1; j++) {
    if (along.dot(normals[j]) >= -kGrazing * along.length()) continue;
    btVector3 crease = n.cross(normals[j]);
    if (crease.length2() < kGrazing * kGrazing) continue;  // the same surface met again
    crease.normalize();
    along = crease * crease.dot(motion);
    for (int k = 0; k < count - 1; k++) {
      if (k != j && along.dot(normals[k]) < -kGrazing * along.length()) return {0, 0, 0};
    }
    break;
  }
  return along;
}

}  // namespace

BodyId PhysicsWorld::CreateMover(const MoverDef& def) {
  BodyDef body;
  float radius = std::max(def.radius, 1e-3f);
  float height = std::max(def.height, 2 * radius);
  body.shape = Shape::Capsule(radius, height);
  body.center = def.center;
  body.pose.position = def.position;
  body.layer = def.layer;
  body.enabled = def.enabled;
  body.motion = Motion::Kinematic;
  body.gravity = false;
  body.owner = def.owner;
  BodyId id = impl_->NewBody(body);
  BodyRec& rec = impl_->bodies[id.slot];
  rec.isMover = true;
  rec.probe = std::make_unique<btCollisionObject>();
  rec.probe->setCollisionShape(rec.btShape.get());
  rec.probe->setUserIndex(-1);
  return id;
}

MoveResult PhysicsWorld::Move(BodyId id, Vec3 displacement) {
  Impl& w = *impl_;
  BodyRec* found = w.Find(id);
  MoveResult result;
  if (!found || !found->isMover) return result;
  w.FlushBounds();
  BodyRec& rec = *found;
  auto* capsule = static_cast<btConvexShape*>(rec.btShape.get());
  btTransform from = rec.body->getWorldTransform();
  from.setRotation(btQuaternion::getIdentity());
  btVector3 pos = from.getOrigin();

  // Collide and slide: go up to the first blocking surface, keep what runs along it and along
  // every surface met before in this move.
  btVector3 remaining = ToBt(displacement);
  btVector3 normals[kSlideIterations];
  for (int i = 0; i < kSlideIterations; i++) {
    btScalar length = remaining.length();
    if (length < 1e-6f) break;
    btTransform a(btQuaternion::getIdentity(), pos),
        b(btQuaternion::getIdentity(), pos + remaining);
    MoverSweep sweep(w, rec, remaining);
    w.world->convexSweepTest(capsule, a, b, sweep);
    if (!sweep.hit) {
      pos += remaining;
      break;
    }
    btScalar travel = std::max(btScalar(0), length * sweep.m_closestHitFraction - kMoverSkin);
    pos += remaining * (travel / length);
    btVector3 n = sweep.normal.normalized();
    if (n.y() > kGroundNormalY) {
      result.hitBelow = true;
    } else if (n.y() < -kGroundNormalY) {
      result.hitAbove = true;
    } else {
      result.hitSides = true;
    }
    remaining *= 1 - travel / length;
    normals[i] = n;
    remaining = Slide(remaining, normals, i + 1);
  }

  // Out of whatever moved into the mover, then look for ground just below.
  MoverContacts contacts(rec.probe.get());
  std::vector<btCollisionObject*>& near = w.moverScratch;
  for (int pass = 0; pass < kDepenetrationPasses; pass++) {
    contacts.Reset();
    btTransform at(btQuaternion::getIdentity(), pos);
    rec.probe->setWorldTransform(at);
    btVector3 lo, hi, snap(kMoverSnap, kMoverSnap, kMoverSnap);
    capsule->getAabb(at, lo, hi);
    near.clear();
    MoverCandidates candidates(w, rec, near);
    w.broadphase->aabbTest(lo - snap, hi + snap, candidates);
    for (btCollisionObject* o : near) w.world->contactPairTest(rec.probe.get(), o, contacts);
    if (contacts.push.length2() < 1e-8f) break;
    pos += contacts.push;
  }
  result.grounded = contacts.ground;
  if (contacts.ground && displacement.y <= 0 && contacts.groundDistance > kMoverSkin) {
    pos.setY(pos.y() - (contacts.groundDistance - kMoverSkin) / contacts.groundNormal.y());
  }
  rec.grounded = result.grounded;
  w.SetTransform(rec, btTransform(btQuaternion::getIdentity(), pos));
  return result;
}

bool PhysicsWorld::IsGrounded(BodyId id) const {
  const BodyRec* rec = impl_->Find(id);
  return rec && rec->grounded;
}

void PhysicsWorld::SphereOverlap(Vec3 center, float radius, uint32_t layerMask,
                                 std::vector<BodyId>& out) const {
  out.clear();
  impl_->FlushBounds();
  const Impl& w = *impl_;
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setUserIndex(-1);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  std::vector<uint32_t>& slots = w.overlapScratch;
  slots.clear();
  OverlapCollector collector(w, &probe, layerMask, slots);
  w.world->contactTest(&probe, collector);
  std::sort(slots.begin(), slots.end(),
            [&](uint32_t a, uint32_t b) { return w.bodies[a].serial < w.bodies[b].serial; });
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  for (uint32_t s : slots) out.push_back(w.IdOf(s));
}

}  // namespace pt
