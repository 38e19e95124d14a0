#include "engine/physics/PhysicsService.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"

namespace pt {

// Sends trigger events to the components of a collider's object (Collider names it a friend).
class PhysicsDispatch {
 public:
  static void Send(TriggerPhase phase, Component& c, Collider& other) {
    switch (phase) {
      case TriggerPhase::Enter:
        TriggerHooks::Enter(c, other);
        break;
      case TriggerPhase::Step:
        TriggerHooks::Step(c, other);
        break;
      case TriggerPhase::Exit:
        TriggerHooks::Exit(c, other);
        break;
    }
  }
  // Every component of self's object that is still active and has the hook gets the event
  // about other. The listeners are those of the object when the event's dispatch looked:
  // components added by a callback wait for the next event.
  static void SendToObject(TriggerPhase phase, Collider& self, Collider& other) {
    static_assert(int(TriggerPhase::Enter) == 0 && int(TriggerPhase::Step) == 1 &&
                  int(TriggerPhase::Exit) == 2);
    const unsigned hook = 1u << unsigned(phase);
    if (!(self.objectTriggerHooks_ & hook)) return;
    if (!self.firstListener_.component) return;
    SceneObject& object = self.Object();
    // The object is looked at only once a listener wants the event: a step its tags turn down
    // reads nothing of this side.
    bool looked = false;
    auto send = [&](const Collider::Listener& l) {  // false once the object is gone
      if (!(l.hooks & hook)) return true;
      if (phase == TriggerPhase::Step && l.stepTags && !HasTag(*l.stepTags, other.Object()))
        return true;
      if (!looked && (object.IsDestroyed() || !object.ActiveInHierarchy())) return false;
      looked = true;
      Component& c = *l.component;
      if (!c.IsActiveAndEnabled() || c.IsDestroyed()) return true;
      Send(phase, c, other);
      return !object.IsDestroyed() && object.ActiveInHierarchy();
    };
    if (!send(self.firstListener_)) return;
    const auto& more = self.moreListeners_;
    for (size_t i = 0; i < more.size(); i++) {
      if (!send(more[i])) return;
    }
  }

 private:
  static bool HasTag(const std::vector<std::string>& tags, const SceneObject& o) {
    for (const std::string& tag : tags) {
      if (o.CompareTag(tag)) return true;
    }
    return false;
  }
};

namespace {

bool SamePose(const Pose& a, const Pose& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

bool SameShape(const Shape& a, const Shape& b) {
  return a.type == b.type && a.size == b.size && a.radius == b.radius && a.height == b.height;
}

Pose PoseOf(const SceneObject& o) {
  return {o.Position(), o.Rotation()};
}

}  // namespace

void InstallPhysicsSettings(Runtime& runtime) {
  runtime.Emplace<PhysicsSettings>();
  // A project without physics settings, or with broken ones (reported), gets the defaults.
  runtime.AddSettingsReader("physics", [&runtime](const Json& block, const std::string& where) {
    PhysicsSettings settings;
    std::string error;
    if (!block.is_null() && !settings.Load(block, runtime.Layers(), error)) {
      Log::Error(where + error);
      settings = PhysicsSettings();
    }
    *runtime.Find<PhysicsSettings>() = settings;
  });
}

bool PhysicsSettings::Load(const Json& block, const LayerTable& layers, std::string& error) {
  if (!block.is_object()) {
    error = ": " + JsonTypeError("an object", block);
    return false;
  }
  for (const auto& [key, value] : block.items()) {
    if (key == "gravity") {
      struct NoFiles : LoadContext {
        SceneObject* ResolveObject(std::string_view, std::string&) override { return nullptr; }
        Template ResolveTemplate(std::string_view, std::string&) override { return {}; }
        const Resource* ResolveResource(std::string_view, std::string_view, std::string&) override {
          return nullptr;
        }
        int ResolveLayer(std::string_view, std::string&) override { return -1; }
      } none;
      std::string err = FieldTraits<Vec3>::Load(gravity, value, none);
      if (!err.empty()) {
        error = "/gravity: " + err;
        return false;
      }
    } else if (key == "ignoreCollisions") {
      if (!value.is_array()) {
        error = "/ignoreCollisions: expected a list of layer name pairs";
        return false;
      }
      for (size_t i = 0; i < value.size(); i++) {
        const Json& pair = value[i];
        std::string at = "/ignoreCollisions/" + std::to_string(i);
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
          error = at + ": expected two layer names, got " + pair.dump();
          return false;
        }
        int layer[2];
        for (int k = 0; k < 2; k++) {
          layer[k] = layers.IndexOf(pair[size_t(k)].get<std::string>());
          if (layer[k] < 0) {
            error = at + "/" + std::to_string(k) + ": unknown layer \"" +
                    pair[size_t(k)].get<std::string>() + "\"";
            return false;
          }
        }
        collisions.SetCollides(layer[0], layer[1], false);
      }
    } else {
      error = "/" + key + ": unknown physics setting";
      return false;
    }
  }
  return true;
}

PhysicsService::PhysicsService(Scene& scene) : scene_(scene) {
  if (const PhysicsSettings* s = scene.GetRuntime().Find<PhysicsSettings>()) {
    world_.SetGravity(s->gravity);
    world_.SetCollisionTable(s->collisions);
  }
}

PhysicsService::~PhysicsService() {
  // The scene has disabled everything by now; anything left just lets go of its handles.
  for (ColliderRec& r : colliders_) {
    r.collider->body_ = {};
    r.collider->serviceIndex_ = -1;
  }
  for (RigidRec& r : rigidbodies_) {
    r.rb->body_ = {};
    r.rb->shapeCollider_ = nullptr;
    r.rb->serviceIndex_ = -1;
  }
  for (HingeJoint* j : joints_) {
    j->joint_ = {};
    j->serviceIndex_ = -1;
  }
}

uint64_t PhysicsService::OwnerOf(const Collider& c) const {
  // Colliders moving with one rigid body are one object to the world: they never pair.
  const Rigidbody* rb = c.AttachedRigidbody();
  return reinterpret_cast<uintptr_t>(rb ? &rb->Object() : &c.Object());
}

unsigned PhysicsService::ObjectTriggerHooks(Collider& c) const {
  // Every component added or destroyed moves the tree version.
  uint64_t version = scene_.TreeVersion();
  if (c.hooksVersion_ != version) {
    c.hooksVersion_ = version;
    c.objectTriggerHooks_ = 0;
    c.firstListener_ = {};
    c.moreListeners_.clear();
    for (const auto& component : c.Object().Components()) {
      const TypeInfo& type = component->Type();
      unsigned hooks = type.triggerHooks;
      if (!hooks || component->IsDestroyed()) continue;
      const auto* tags = type.triggerStepTags.empty() ? nullptr : &type.triggerStepTags;
      Collider::Listener l{component.get(), hooks, tags};
      if (!c.firstListener_.component)
        c.firstListener_ = l;
      else
        c.moreListeners_.push_back(l);
      c.objectTriggerHooks_ |= hooks;
    }
  }
  return c.objectTriggerHooks_;
}

void PhysicsService::ClearBodyCollider(BodyId body) {
  if (ColliderOf(body)) bodyColliders_[body.slot].second = nullptr;
}

void PhysicsService::SetBodyCollider(BodyId body, Collider* c) {
  if (!body) return;
  if (bodyColliders_.size() <= body.slot) bodyColliders_.resize(body.slot + 1, {0, nullptr});
  bodyColliders_[body.slot] = {body.generation, c};
}

Collider* PhysicsService::ColliderOf(BodyId body) const {
  if (!body || body.slot >= bodyColliders_.size()) return nullptr;
  const auto& [generation, c] = bodyColliders_[body.slot];
  return generation == body.generation ? c : nullptr;
}

// --- Registration -----------------------------------------------------------------------------

void PhysicsService::AddCollider(Collider& c) {
  if (c.serviceIndex_ >= 0) return;
  c.serviceIndex_ = int(colliders_.size());
  colliders_.push_back(
      {&c, dynamic_cast<CharacterMover*>(&c) != nullptr, nullptr, {}, {}, {}, 0, false, 0, {}, {}});
  CreateColliderBody(c);
}

void PhysicsService::RemoveCollider(Collider& c) {
  if (c.serviceIndex_ < 0) return;
  DestroyColliderBody(c);
  int i = c.serviceIndex_;
  colliders_[size_t(i)] = colliders_.back();
  colliders_[size_t(i)].collider->serviceIndex_ = i;
  colliders_.pop_back();
  c.serviceIndex_ = -1;
}

void PhysicsService::CreateColliderBody(Collider& c) {
  ColliderRec& rec = colliders_[size_t(c.serviceIndex_)];
  SceneObject& o = c.Object();
  rec.stamp = o.TransformStamp();
  rec.pose = PoseOf(o);
  rec.shape = c.ScaledShape();
  rec.center = c.ScaledCenter();
  rec.localShape = c.LocalShape();
  rec.localCenter = c.center;
  rec.layer = o.Layer();
  rec.trigger = c.isTrigger;
  rec.rb = nullptr;
  if (rec.mover) {
    MoverDef m;
    m.radius = rec.shape.radius;
    m.height = rec.shape.height;
    m.center = rec.center;
    m.position = rec.pose.position;
    m.layer = rec.layer;
    m.owner = OwnerOf(c);
    c.body_ = world_.CreateMover(m);
    static_cast<CharacterMover&>(c).grounded_ = false;
    rec.trigger = false;
    SetBodyCollider(c.body_, &c);
    return;
  }
  Rigidbody* rb = c.AttachedRigidbody();
  rec.rb = rb;
  if (rb && &rb->Object() == &o && !c.isTrigger && !rb->shapeCollider_) {
    // The rigid body's own shape: the body moves and collides as this collider.
    rb->shapeCollider_ = &c;
    world_.SetShape(rb->body_, rec.shape, rec.center);
    world_.SetEnabled(rb->body_, true);
    c.body_ = rb->body_;
  } else {
    BodyDef d;
    d.shape = rec.shape;
    d.center = rec.center;
    d.pose = rec.pose;
    d.layer = rec.layer;
    d.trigger = rec.trigger;
    // Colliders riding on a rigid body follow it; the others stand where their object is.
    d.motion = rb ? Motion::Kinematic : Motion::Static;
    d.owner = OwnerOf(c);
    c.body_ = world_.CreateBody(d);
  }
  SetBodyCollider(c.body_, &c);
}

void PhysicsService::DestroyColliderBody(Collider& c) {
  if (!c.body_) return;
  BodyId body = c.body_;
  ColliderRec& rec = colliders_[size_t(c.serviceIndex_)];
  Rigidbody* rb = rec.rb;
  if (rb && rb->shapeCollider_ == &c) {
    // The rigid body stays, without a shape until another collider gives it one.
    world_.SetEnabled(body, false);
    Dispatch();
    world_.SetShape(body, Shape::None(), {});
    rb->shapeCollider_ = nullptr;
  } else {
    world_.RemoveBody(body);
    Dispatch();
  }
  ClearBodyCollider(body);
  c.body_ = {};
}

void PhysicsService::ReattachColliders(SceneObject& root) {
  for (size_t i = 0; i < colliders_.size(); i++) {
    Collider& c = *colliders_[i].collider;
    if (colliders_[i].mover || !c.Object().IsChildOf(root)) continue;
    Rigidbody* rb = c.AttachedRigidbody();
    bool canMerge = rb && &rb->Object() == &c.Object() && !c.isTrigger && !rb->shapeCollider_;
    if (c.body_ && colliders_[i].rb == rb && !canMerge) continue;
    DestroyColliderBody(c);
    // Colliders going away with their object get no new body; their own disable follows.
    if (!c.IsDestroyed() && c.IsActiveAndEnabled() && c.Object().ActiveInHierarchy()) {
      CreateColliderBody(c);
    }
  }
}

void PhysicsService::AddRigidbody(Rigidbody& rb) {
  if (rb.serviceIndex_ >= 0) return;
  SceneObject& o = rb.Object();
  BodyDef d;
  d.shape = Shape::None();
  d.pose = PoseOf(o);
  d.layer = o.Layer();
  d.enabled = false;
  d.motion = rb.isKinematic ? Motion::Kinematic : Motion::Dynamic;
  d.mass = rb.mass;
  d.gravity = rb.useGravity;
  d.owner = reinterpret_cast<uintptr_t>(&o);
  rb.body_ = world_.CreateBody(d);
  rb.shapeCollider_ = nullptr;
  rb.serviceIndex_ = int(rigidbodies_.size());
  rigidbodies_.push_back({&rb,
                          o.TransformStamp(),
                          d.pose,
                          d.shape,
                          {},
                          d.layer,
                          rb.isKinematic,
                          rb.mass,
                          rb.useGravity});
  ReattachColliders(o);
}

void PhysicsService::RemoveRigidbody(Rigidbody& rb) {
  if (rb.serviceIndex_ < 0) return;
  Collider* shaped = rb.shapeCollider_;
  world_.RemoveBody(rb.body_);
  Dispatch();
  ClearBodyCollider(rb.body_);
  if (shaped) shaped->body_ = {};
  rb.body_ = {};
  rb.shapeCollider_ = nullptr;
  int i = rb.serviceIndex_;
  rigidbodies_[size_t(i)] = rigidbodies_.back();
  rigidbodies_[size_t(i)].rb->serviceIndex_ = i;
  rigidbodies_.pop_back();
  rb.serviceIndex_ = -1;
  ReattachColliders(rb.Object());
}

void PhysicsService::AddJoint(HingeJoint& j) {
  if (j.serviceIndex_ >= 0) return;
  j.serviceIndex_ = int(joints_.size());
  j.hasBuilt_ = false;
  joints_.push_back(&j);
}

void PhysicsService::RemoveJoint(HingeJoint& j) {
  if (j.serviceIndex_ < 0) return;
  world_.RemoveJoint(j.joint_);
  j.joint_ = {};
  int i = j.serviceIndex_;
  joints_[size_t(i)] = joints_.back();
  joints_[size_t(i)]->serviceIndex_ = i;
  joints_.pop_back();
  j.serviceIndex_ = -1;
}

// --- The fixed step -----------------------------------------------------------------------------

void PhysicsService::BuildJoints() {
  // Every component added or destroyed moves the tree version.
  const uint64_t version = scene_.TreeVersion();
  for (HingeJoint* j : joints_) {
    if (j->ownRbVersion_ != version) {
      j->ownRb_ = j->Object().GetComponent<Rigidbody>();
      j->ownRbVersion_ = version;
    }
    Rigidbody* own = j->ownRb_;
    Rigidbody* other = j->connectedBody.Get();
    HingeJoint::Built want{own ? own->body_ : BodyId{},
                           other ? other->body_ : BodyId{},
                           other,
                           j->anchor,
                           j->connectedAnchor,
                           j->axis,
                           j->autoConfigureConnectedAnchor};
    if (j->hasBuilt_ && want == j->built_) continue;
    // A joint whose connected body was destroyed stays out of the world until it is given a
    // new one (a joint never set to a body holds on to the world).
    if (j->hasBuilt_ && j->built_.connectedRb && !other) continue;
    world_.RemoveJoint(j->joint_);
    j->joint_ = {};
    if (!own) {
      if (!j->hasBuilt_)
        Log::Warning("hinge joint on " + j->Object().Name() + " has no rigid body");
      j->hasBuilt_ = true;
      j->built_ = want;
      continue;
    }
    if (!world_.IsValid(want.body) || (other && !world_.IsValid(want.connected))) continue;
    HingeDef h;
    h.body = want.body;
    h.connected = want.connected;
    h.anchor = Scale(own->Object().LossyScale(), j->anchor);
    h.connectedAnchor =
        other ? Scale(other->Object().LossyScale(), j->connectedAnchor) : j->connectedAnchor;
    h.axis = j->axis;
    h.autoConfigureConnectedAnchor = j->autoConfigureConnectedAnchor;
    j->joint_ = world_.AddHinge(h);
    j->built_ = want;
    j->hasBuilt_ = true;
  }
}

void PhysicsService::PushPoses() {
  for (RigidRec& r : rigidbodies_) {
    Rigidbody& rb = *r.rb;
    if (r.kinematic != rb.isKinematic) {
      r.kinematic = rb.isKinematic;
      world_.SetMotion(rb.body_, r.kinematic ? Motion::Kinematic : Motion::Dynamic);
    }
    if (r.mass != rb.mass) world_.SetMass(rb.body_, r.mass = rb.mass);
    if (r.gravity != rb.useGravity) world_.SetGravityEnabled(rb.body_, r.gravity = rb.useGravity);
    int layer = rb.Object().Layer();
    if (r.layer != layer) world_.SetLayer(rb.body_, r.layer = layer);
    // Moved by game code or a parent since the last step: kinematic bodies move there,
    // dynamic ones are put there.
    uint64_t stamp = rb.Object().TransformStamp();
    if (stamp == r.stamp) continue;
    r.stamp = stamp;
    Pose pose = PoseOf(rb.Object());
    if (!SamePose(pose, r.pose)) {
      world_.SetPose(rb.body_, pose);
      r.pose = pose;
    }
  }
  std::vector<Collider*>& retrigger = retriggerScratch_;
  retrigger.clear();
  for (ColliderRec& r : colliders_) {
    Collider& c = *r.collider;
    if (!c.body_) continue;
    SceneObject& o = c.Object();
    bool shaped = r.rb && r.rb->shapeCollider_ == &c;
    uint64_t stamp = o.TransformStamp();
    bool moved = stamp != r.stamp;
    r.stamp = stamp;
    if (!r.mover) {
      if (r.trigger != c.isTrigger) {
        retrigger.push_back(&c);
        continue;
      }
      // The scaled shape changes only with the object's scale or the collider's own fields.
      Shape local = c.LocalShape();
      if (moved || !SameShape(local, r.localShape) || c.center != r.localCenter) {
        r.localShape = local;
        r.localCenter = c.center;
        Shape shape = c.ScaledShape();
        Vec3 center = c.ScaledCenter();
        if (!SameShape(shape, r.shape) || center != r.center) {
          r.shape = shape;
          r.center = center;
          world_.SetShape(c.body_, shape, center);
        }
      }
    }
    if (shaped) continue;  // its rigid body carries the layer and the pose
    int layer = o.Layer();
    if (r.layer != layer) world_.SetLayer(c.body_, r.layer = layer);
    if (!moved) continue;
    Pose pose = PoseOf(o);
    if (r.mover) pose.rotation = Quat::Identity();
    if (!SamePose(pose, r.pose)) {
      world_.SetPose(c.body_, pose);
      r.pose = pose;
    }
  }
  // A collider turned into a trigger (or back) is a new collider: exits now, enters later.
  for (Collider* c : retrigger) {
    if (c->serviceIndex_ < 0) continue;
    DestroyColliderBody(*c);
    CreateColliderBody(*c);
  }
}

void PhysicsService::PullDynamicPoses() {
  for (RigidRec& r : rigidbodies_) {
    if (r.kinematic || world_.IsSleeping(r.rb->body_)) continue;
    Pose p = world_.GetPose(r.rb->body_);
    SceneObject& o = r.rb->Object();
    o.SetPosition(p.position);
    o.SetRotation(p.rotation);
    // Read back what the object holds, so rounding through a parent is not taken as a move.
    r.pose = PoseOf(o);
    r.stamp = o.TransformStamp();
  }
}

void PhysicsService::OnFixedStep(float dt) {
  BuildJoints();
  PushPoses();
  world_.Step(dt);
  PullDynamicPoses();
  Dispatch();
}

void PhysicsService::Dispatch() {
  world_.TakeEvents(incoming_);
  for (const TriggerEvent& e : incoming_) {
    if (dispatching_ && e.phase == TriggerPhase::Exit) {
      // A pair broken by a callback before its enter was sent never entered for anyone.
      bool unsent = false;
      for (size_t i = dispatchIndex_ + 1; i < queue_.size() && !unsent; i++) {
        unsent = queue_[i].phase == TriggerPhase::Enter && queue_[i].trigger == e.trigger &&
                 queue_[i].other == e.other;
      }
      if (unsent) continue;
    }
    // Resolved now: colliders removed by a callback stay readable until the frame ends.
    queue_.push_back(e);
    sides_.push_back({ColliderOf(e.trigger), ColliderOf(e.other)});
  }
  if (dispatching_) return;
  dispatching_ = true;
  const uint64_t broken = world_.PairsBroken();
  for (dispatchIndex_ = 0; dispatchIndex_ < queue_.size(); dispatchIndex_++) {
    TriggerEvent e = queue_[dispatchIndex_];
    auto [trigger, other] = sides_[dispatchIndex_];
    if (!trigger || !other) continue;
    // A crowd resting on the ground makes a step event per person per step that nobody hears.
    const unsigned hook = 1u << unsigned(e.phase);
    if (!((ObjectTriggerHooks(*trigger) | ObjectTriggerHooks(*other)) & hook)) continue;
    // Enters and steps of a pair a callback has broken since are stale.
    if (e.phase != TriggerPhase::Exit && world_.PairsBroken() != broken &&
        !world_.AreTouching(e.trigger, e.other)) {
      continue;
    }
    PhysicsDispatch::SendToObject(e.phase, *trigger, *other);
    // The trigger side's callbacks may have added or destroyed components on the other side.
    ObjectTriggerHooks(*other);
    PhysicsDispatch::SendToObject(e.phase, *other, *trigger);
  }
  queue_.clear();
  sides_.clear();
  dispatching_ = false;
}

// --- Queries and the mover ----------------------------------------------------------------------

void PhysicsService::SphereOverlap(Vec3 center, float radius, LayerMask mask,
                                   std::vector<Collider*>& out) {
  out.clear();
  world_.SphereOverlap(center, radius, mask.bits, overlapScratch_);
  for (BodyId b : overlapScratch_) {
    if (Collider* c = ColliderOf(b)) out.push_back(c);
  }
}

std::vector<Collider*> PhysicsService::SphereOverlap(Vec3 center, float radius, LayerMask mask) {
  std::vector<Collider*> out;
  SphereOverlap(center, radius, mask, out);
  return out;
}

MoveResult PhysicsService::MoveCharacter(CharacterMover& m, Vec3 motion) {
  if (!m.body_ || m.serviceIndex_ < 0) return {};
  ColliderRec& r = colliders_[size_t(m.serviceIndex_)];
  SceneObject& o = m.Object();
  int layer = o.Layer();
  if (r.layer != layer) world_.SetLayer(m.body_, r.layer = layer);
  // Teleported by game code since the last move: start from there.
  Vec3 at = o.Position();
  if (at != r.pose.position) world_.SetPose(m.body_, {at, {}});
  MoveResult result = world_.Move(m.body_, motion);
  o.SetPosition(world_.GetPose(m.body_).position);
  r.pose = {o.Position(), Quat::Identity()};
  r.stamp = o.TransformStamp();
  m.grounded_ = result.grounded;
  return result;
}

}  // namespace pt
