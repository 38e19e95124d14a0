#pragma once
// Small helpers shared by the physics tests: bodies in one line, event tallies, analytic
// distances between an axis-aligned box and the solid shapes the tests move through it.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace pt::testing {

inline BodyDef Solid(Shape shape, Vec3 position, Motion motion = Motion::Static,
                     uint64_t owner = 0) {
  BodyDef d;
  d.shape = shape;
  d.pose.position = position;
  d.motion = motion;
  d.owner = owner;
  return d;
}

inline BodyDef Trigger(Shape shape, Vec3 position, Motion motion = Motion::Static,
                       uint64_t owner = 0) {
  BodyDef d = Solid(shape, position, motion, owner);
  d.trigger = true;
  return d;
}

// A 60 m ground slab whose top is at y = 0.
inline BodyId AddGround(PhysicsWorld& world) {
  return world.CreateBody(Solid(Shape::Box({60, 1, 60}), {0, -0.5f, 0}));
}

inline char PhaseLetter(TriggerPhase p) {
  return p == TriggerPhase::Enter ? 'E' : p == TriggerPhase::Step ? 's' : 'x';
}

// The phases of the events, one letter each ("Es" = enter then step).
inline std::string Phases(const std::vector<TriggerEvent>& events) {
  std::string s;
  for (const TriggerEvent& e : events) s += PhaseLetter(e.phase);
  return s;
}

// Steps the world n times by dt and gives the phases of all the events, in order.
inline std::string StepPhases(PhysicsWorld& world, int n, float dt) {
  std::vector<TriggerEvent> events;
  std::string s;
  for (int i = 0; i < n; i++) {
    world.Step(dt);
    world.TakeEvents(events);
    s += Phases(events);
  }
  return s;
}

inline float BoxGap(float c1, float h1, float c2, float h2) {
  return std::fabs(c1 - c2) - (h1 + h2);
}

// Signed distance from a point to an axis-aligned box (negative inside).
inline float PointBoxDistance(Vec3 p, Vec3 c, Vec3 half) {
  Vec3 q{std::fabs(p.x - c.x) - half.x, std::fabs(p.y - c.y) - half.y,
         std::fabs(p.z - c.z) - half.z};
  Vec3 out{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
  return out.Length() + std::min(std::max({q.x, q.y, q.z}), 0.0f);
}

// Signed distance between an axis-aligned box and an upright shape at p (approximate inside).
inline float ShapeBoxDistance(const Shape& s, Vec3 p, Vec3 boxCenter, Vec3 boxSize) {
  Vec3 half = boxSize * 0.5f;
  switch (s.type) {
    case ShapeType::Sphere:
      return PointBoxDistance(p, boxCenter, half) - s.radius;
    case ShapeType::Capsule: {
      // The closest point of the upright segment to the box, by its height.
      float segHalf = std::max(s.height * 0.5f - s.radius, 0.0f);
      float y = std::clamp(boxCenter.y, p.y - segHalf, p.y + segHalf);
      return PointBoxDistance({p.x, y, p.z}, boxCenter, half) - s.radius;
    }
    case ShapeType::Box: {
      Vec3 h2 = s.size * 0.5f;
      float gx = BoxGap(p.x, h2.x, boxCenter.x, half.x);
      float gy = BoxGap(p.y, h2.y, boxCenter.y, half.y);
      float gz = BoxGap(p.z, h2.z, boxCenter.z, half.z);
      Vec3 out{std::max(gx, 0.0f), std::max(gy, 0.0f), std::max(gz, 0.0f)};
      return out.Length() + std::min(std::max({gx, gy, gz}), 0.0f);
    }
    default:
      return 1e9f;
  }
}

}  // namespace pt::testing
