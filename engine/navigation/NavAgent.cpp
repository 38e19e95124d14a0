/*
 * Ties a scene object to one agent in a Crowd and copies state both ways. Join adds the agent and
 * stores the crowd and id that the other methods go through; until then queries return neutral
 * values and a destination is only remembered. PushToCrowd carries changed settings, position and
 * yaw from the object to the agent, and PullFromCrowd carries the walked position and heading
 * back. Both compare against the values last exchanged (pushed_, written_, writtenYaw_), which is
 * how a move by game code is told apart from the agent's own walking.
 */
#include "engine/navigation/NavAgent.h"

#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavigationService.h"

namespace pt {
namespace {

// Someone else moved the object when it is this far from where the agent last put it.
constexpr float kMovedAway = 1e-3f;

float Yaw(const SceneObject& o) {
  return o.EulerAngles().y;
}

}  // namespace

Json FieldTraits<std::optional<Vec3>>::Save(const std::optional<Vec3>& v, const DumpContext& ctx) {
  return v ? FieldTraits<Vec3>::Save(*v, ctx) : Json(nullptr);
}

// Null clears the value. A malformed vector returns its error and leaves v as it was, because
// parsing goes into a temporary first.
std::string FieldTraits<std::optional<Vec3>>::Load(std::optional<Vec3>& v, const Json& j,
                                                   LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return {};
  }
  Vec3 p;
  std::string err = FieldTraits<Vec3>::Load(p, j, ctx);
  if (err.empty()) v = p;
  return err;
}

void NavAgent::Reflect(TypeBuilder<NavAgent>& t) {
  using P = NavAgentParams;
  // The settings are written straight into params, with no call to the crowd; they take effect
  // when PushToCrowd next finds params different from pushed_. The properties go through their
  // accessors instead.
  t.Field("speed", &NavAgent::params, &P::speed)
      .Field("acceleration", &NavAgent::params, &P::acceleration)
      .Field("angularSpeed", &NavAgent::params, &P::angularSpeed)
      .Field("radius", &NavAgent::params, &P::radius)
      .Field("height", &NavAgent::params, &P::height)
      .Field("stoppingDistance", &NavAgent::params, &P::stoppingDistance)
      .Field("autoBraking", &NavAgent::params, &P::autoBraking)
      .Field("obstacleAvoidance", &NavAgent::params, &P::avoidance)
      .Property("destination", &NavAgent::Destination, &NavAgent::SetDestinationField)
      .Property("remainingDistance", &NavAgent::RemainingDistance, &NavAgent::SetRemainingDistance)
      .Property("velocity", &NavAgent::Velocity, &NavAgent::SetVelocity);
}

void NavAgent::OnEnable() {
  Scene* scene = GetScene();
  if (!scene) return;
  service_ = &scene->Service<NavigationService>();
  service_->Join(*this);
}

void NavAgent::OnDisable() {
  // The object keeps its place; the path is forgotten.
  if (service_) service_->Leave(*this);
  destination_.reset();
}

void NavAgent::Join(Crowd& crowd) {
  SceneObject& o = Object();
  pushed_ = params;
  id_ = crowd.Add(o.Position(), pushed_);
  crowd_ = &crowd;
  // With no navmesh near enough, the object stays where it is and destination_ is kept; a later
  // PushToCrowd tries the placement again through Warp, which then sends the destination.
  if (!crowd.OnNavMesh(id_)) return;
  written_ = crowd.Position(id_);
  o.SetPosition(written_);
  writtenYaw_ = Yaw(o);
  crowd.SetHeading(id_, writtenYaw_);
  if (destination_ && !crowd.SetDestination(id_, *destination_)) destination_.reset();
}

bool NavAgent::SetDestination(Vec3 target) {
  if (!Enabled()) return false;
  if (!crowd_) {
    destination_ = target;  // applied once the agent is on the navmesh
    return true;
  }
  // The crowd plans the path at once, so a teleport or a changed setting has to reach it first, or
  // the path would start from the old place.
  PushToCrowd();
  // A refused target leaves destination_ at its previous value.
  if (!crowd_->SetDestination(id_, target)) return false;
  destination_ = target;
  return true;
}

void NavAgent::SetDestinationField(std::optional<Vec3> target) {
  if (target) {
    SetDestination(*target);
  } else {
    ResetPath();
  }
}

void NavAgent::ResetPath() {
  destination_.reset();
  if (crowd_) crowd_->ResetPath(id_);
}

float NavAgent::RemainingDistance() const {
  // Infinity rather than 0 while out of a crowd, so a test such as "remaining < 0.5" does not pass
  // by mistake.
  return crowd_ ? crowd_->RemainingDistance(id_) : Crowd::kUnknown;
}

Vec3 NavAgent::Velocity() const {
  return crowd_ ? crowd_->Velocity(id_) : Vec3{};
}

void NavAgent::SetVelocity(Vec3 velocity) {
  if (crowd_) crowd_->SetVelocity(id_, velocity);
}

bool NavAgent::Arrived() const {
  return crowd_ && crowd_->Arrived(id_);
}

bool NavAgent::OnNavMesh() const {
  return crowd_ && crowd_->OnNavMesh(id_);
}

void NavAgent::Warp(Vec3 position) {
  SceneObject& o = Object();
  o.SetPosition(position);
  if (!crowd_) return;
  crowd_->Warp(id_, position);
  if (!crowd_->OnNavMesh(id_)) return;
  written_ = crowd_->Position(id_);
  o.SetPosition(written_);
  // The crowd forgets the path when it warps an agent, so the remembered destination is sent again
  // from the new place.
  if (destination_) crowd_->SetDestination(id_, *destination_);
}

void NavAgent::PushToCrowd() {
  if (!crowd_) return;
  if (params != pushed_) {
    pushed_ = params;
    crowd_->SetParams(id_, params);
  }
  const SceneObject& o = Object();
  // With the 0.001 threshold, an object shifted by 0.0005 is left alone, while one shifted by 0.01
  // warps the agent.
  if (!crowd_->OnNavMesh(id_) || Distance(o.Position(), written_) > kMovedAway) {
    // Teleported by game code (or never placed): put the agent where the object now is.
    Warp(o.Position());
  }
  float yaw = ObjectYaw();
  if (std::fabs(DeltaAngle(yaw, writtenYaw_)) > 1e-3f) {
    crowd_->SetHeading(id_, yaw);
    writtenYaw_ = yaw;
  }
}

float NavAgent::ObjectYaw() {
  // Pushed twice a frame for a walker whose heading rarely turns: the angle costs trigonometry.
  const Quat r = Object().Rotation();
  // Comparing the bytes asks only whether the rotation is unchanged since the last conversion;
  // yawRead_ forces the first one, when there is nothing cached yet.
  if (!yawRead_ || std::memcmp(&r, &yawRotation_, sizeof r) != 0) {
    yawRotation_ = r;
    yaw_ = r.EulerAngles().y;
    yawRead_ = true;
  }
  return yaw_;
}

void NavAgent::PullFromCrowd() {
  if (!crowd_ || !crowd_->OnNavMesh(id_)) return;
  SceneObject& o = Object();
  Vec3 p = crowd_->Position(id_);
  // An agent standing still does not touch the object's position.
  if (p != written_) {
    o.SetPosition(p);
    written_ = p;
  }
  float heading = crowd_->Heading(id_);
  // With an angularSpeed of 0 or less the object's rotation is left to game code. Otherwise the
  // write replaces the whole rotation, dropping pitch and roll, and writtenYaw_ follows so that
  // the next push does not take this turn for an outside one.
  if (params.angularSpeed > 0 && std::fabs(DeltaAngle(heading, writtenYaw_)) > 1e-3f) {
    o.SetRotation(Quat::Euler(0, heading, 0));
    writtenYaw_ = heading;
  }
}

}  // namespace pt
