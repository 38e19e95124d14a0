#pragma once
// The physics world on Bullet: bodies with one collider shape each, solid or trigger; hinge
// joints; a character mover; a sphere-overlap query; trigger enter / step / exit events.
// It knows nothing of scene objects: every body carries an opaque owner id for the caller.
//
// Trigger rules (evaluated once per Step, from exact contact at the poses and flags current
// then, never per solver substep):
// - a trigger pairs with every enabled solid body of another owner, static, resting or moving;
//   two triggers never pair; owner 0 means "no owner" and never equals another owner;
// - Enter on the first overlapping step, Step on every overlapping step (the enter step
//   included), Exit on the first step without overlap;
// - disabling, removing or turning a trigger into a solid (or back) reports the Exit of each
//   of the body's current pairs at once, inside that call, appended to the event list;
// - a body disabled before a step never enters; trigger pairs ignore the layer table.
// Events are only collected, never called back: the caller takes them after Step (and after
// the calls above) and dispatches them itself.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/CollisionTable.h"

namespace pt {

struct Pose {
  Vec3 position;
  Quat rotation;
};

enum class ShapeType : uint8_t { None, Box, Sphere, Capsule, Cylinder };

// A collider shape in the body's local frame, upright along local y.
struct Shape {
  ShapeType type = ShapeType::Box;
  Vec3 size{1, 1, 1};   // box: full edge lengths
  float radius = 0.5f;  // sphere, capsule, cylinder
  float height = 2.0f;  // capsule: total height, caps included; cylinder: height
  static Shape None() { return {ShapeType::None, {}, 0, 0}; }
  static Shape Box(Vec3 size) { return {ShapeType::Box, size, 0, 0}; }
  static Shape Sphere(float radius) { return {ShapeType::Sphere, {}, radius, 0}; }
  static Shape Capsule(float radius, float height) {
    return {ShapeType::Capsule, {}, radius, height};
  }
  static Shape Cylinder(float radius, float height) {
    return {ShapeType::Cylinder, {}, radius, height};
  }
};

// Static bodies are moved only by SetPose (a teleport); kinematic bodies by SetPose too, but
// with a velocity that pushes dynamic bodies; dynamic bodies are moved by the solver.
enum class Motion : uint8_t { Static, Kinematic, Dynamic };

// A handle that reads as invalid once its body is removed (the slot's generation moves on).
struct BodyId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const BodyId&) const = default;
};

struct JointId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const JointId&) const = default;
};

struct BodyDef {
  Shape shape;
  Vec3 center;  // the shape's offset from the body's origin, in the body's frame
  Pose pose;    // world pose of the body's origin
  int layer = 0;
  bool trigger = false;
  bool enabled = true;
  Motion motion = Motion::Static;
  float mass = 1.0f;  // kilograms, dynamic bodies only
  bool gravity = true;
  uint64_t owner = 0;
};

// An upright capsule moved by displacements; its body is a kinematic solid proxy, so
// triggers see it and the layer table decides what it walks through.
struct MoverDef {
  float radius = 0.5f;
  float height = 2.0f;  // total, caps included
  Vec3 center{0, 1, 0};
  Vec3 position;  // world position of the body's origin (the feet, with the default center)
  int layer = 0;
  bool enabled = true;
  uint64_t owner = 0;
};

struct MoveResult {
  bool grounded = false;  // ground within the snap distance below after the move
  bool hitSides = false;
  bool hitAbove = false;
  bool hitBelow = false;
};

// A hinge between body and connected (or the world when connected is invalid).
struct HingeDef {
  BodyId body;
  BodyId connected;
  Vec3 anchor;           // in body's frame
  Vec3 connectedAnchor;  // in connected's frame, or a world position for the world
  Vec3 axis{1, 0, 0};    // in body's frame
  // Computes connectedAnchor from where anchor is now, so the joint holds the bodies as placed.
  bool autoConfigureConnectedAnchor = true;
};

enum class TriggerPhase : uint8_t { Enter, Step, Exit };

struct TriggerEvent {
  TriggerPhase phase;
  BodyId trigger;
  BodyId other;
  uint64_t triggerOwner;
  uint64_t otherOwner;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // World gravity, m/s²; default (0, -9.81, 0).
  void SetGravity(Vec3 gravity);
  Vec3 Gravity() const;

  // Replaces the layer collision table; existing contacts are filtered again.
  void SetCollisionTable(const CollisionTable& table);
  const CollisionTable& Collisions() const;

  BodyId CreateBody(const BodyDef& def);
  // Removes the body and every joint on it; reports its trigger exits at once.
  void RemoveBody(BodyId id);
  bool IsValid(BodyId id) const;

  // Static and dynamic bodies teleport; a kinematic body moves there over the next step.
  void SetPose(BodyId id, const Pose& pose);
  Pose GetPose(BodyId id) const;
  void SetEnabled(BodyId id, bool enabled);
  bool IsEnabled(BodyId id) const;
  void SetTrigger(BodyId id, bool trigger);
  bool IsTrigger(BodyId id) const;
  void SetMotion(BodyId id, Motion motion);
  Motion GetMotion(BodyId id) const;
  void SetMass(BodyId id, float mass);
  void SetGravityEnabled(BodyId id, bool gravity);
  void SetLayer(BodyId id, int layer);
  int Layer(BodyId id) const;
  void SetShape(BodyId id, const Shape& shape, Vec3 center);
  uint64_t Owner(BodyId id) const;
  // Linear velocity, m/s (dynamic bodies; kinematic ones report their last step's motion).
  Vec3 Velocity(BodyId id) const;
  void SetVelocity(BodyId id, Vec3 velocity);
  // True while a dynamic body sleeps (has come to rest).
  bool IsSleeping(BodyId id) const;

  BodyId CreateMover(const MoverDef& def);
  // Collide-and-slide by displacement against the solids the layer table lets block it,
  // then depenetration and a short downward snap that decides the grounded flag.
  MoveResult Move(BodyId mover, Vec3 displacement);
  bool IsGrounded(BodyId mover) const;

  JointId AddHinge(const HingeDef& def);
  void RemoveJoint(JointId id);
  bool IsValid(JointId id) const;
  int JointCount() const;
  // World positions of the joint's anchor on each side (equal while the joint holds).
  void JointAnchors(JointId id, Vec3& onBody, Vec3& onConnected) const;

  // One fixed step: the solver (with more iterations while the world has joints, so chains
  // don't stretch), then the trigger pairs of this step.
  void Step(float dt);
  // Wall seconds spent inside Bullet's own stepping since the world was made; benchmarks set
  // the frame's cost against it.
  double SolverSeconds() const;
  // Moves the events collected since the last call into out (replacing its content).
  void TakeEvents(std::vector<TriggerEvent>& out);
  // Whether the pair overlapped at the last step and has not been broken since.
  bool AreTouching(BodyId trigger, BodyId other) const;
  // How many pairs have been broken since the world was made (a body removed, disabled or
  // turned into a trigger or back): while it stands still, every pair of the last step touches.
  uint64_t PairsBroken() const;

  // Enabled bodies (solid and trigger) on the layers of layerMask that overlap the sphere,
  // in creation order. out is replaced.
  void SphereOverlap(Vec3 center, float radius, uint32_t layerMask, std::vector<BodyId>& out) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace pt
