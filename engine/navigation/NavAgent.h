#pragma once
// A navigation agent: walks its scene object over the scene's navmesh toward a destination,
// with the settings a game sets per person (speed, acceleration, turning, radius, stopping
// distance, auto-braking). The component's own enabled switch is the agent's: a disabled agent
// stands still where it is and leaves the crowd; enabling puts it on the nearest navmesh point.

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/navigation/Crowd.h"

namespace pt {

class NavigationService;

// An optional point: null (or a missing key) for none.
template <>
struct FieldTraits<std::optional<Vec3>> {
  static constexpr const char* kName = "Vec3 or null";
  static Json Save(const std::optional<Vec3>& v, const DumpContext& ctx);
  static std::string Load(std::optional<Vec3>& v, const Json& j, LoadContext& ctx);
};

class NavAgent : public Component {
  PT_COMPONENT(NavAgent)
 public:
  // Speed, acceleration, turning, radius, height, stopping distance, auto-braking and
  // avoidance, as the crowd takes them; changes reach the crowd at the next step. In content
  // they are plain fields of the agent ("speed", ..., "obstacleAvoidance").
  NavAgentParams params;

  // Walks to the navmesh point nearest target, re-planning only when it has to: call it every
  // frame to follow something. False when disabled or nothing walkable is near target. Before
  // the agent is on the navmesh (during loading) the destination waits for it.
  bool SetDestination(Vec3 target);
  // Stops and forgets the destination.
  void ResetPath();
  // The destination, or none.
  std::optional<Vec3> Destination() const { return destination_; }
  // Metres along the path to the destination; infinity when there is none (never a false 0).
  float RemainingDistance() const;
  // m/s as walked in the last frame; zero while disabled.
  Vec3 Velocity() const;
  // Standing within its stopping distance of its destination.
  bool Arrived() const;
  // Enabled and on the navmesh (false when no navmesh lies near the object).
  bool OnNavMesh() const;
  // Teleports the object and the agent onto the nearest navmesh point; the destination is kept.
  void Warp(Vec3 position);

  static void Reflect(TypeBuilder<NavAgent>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationService;

  void SetDestinationField(std::optional<Vec3> target);
  void SetRemainingDistance(float) {}  // read-only: a loaded value is ignored
  void SetVelocity(Vec3 velocity);
  // Called by the service around each crowd step.
  void Join(Crowd& crowd);
  void PushToCrowd();
  void PullFromCrowd();
  // The object's yaw, read again only when its rotation changed since the last reading.
  float ObjectYaw();

  NavigationService* service_ = nullptr;
  Crowd* crowd_ = nullptr;  // set while the agent is in the crowd
  NavAgentId id_;
  NavAgentParams pushed_;
  std::optional<Vec3> destination_;
  Vec3 written_;  // where this agent last put its object
  float writtenYaw_ = 0;
  bool yawRead_ = false;
  Quat yawRotation_;  // the rotation yaw_ was read from, compared bit for bit
  float yaw_ = 0;
};

}  // namespace pt
