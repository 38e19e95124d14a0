#pragma once
// Navigation agents walking a navmesh together, on DetourCrowd. DetourCrowd steers, avoids and
// separates; this layer adds what it lacks: a stopping distance, auto-braking, the remaining
// distance along the path, arrival, heading, enabling and disabling, and paths planned at once
// so that a new destination never waits on a queue.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/navigation/NavMesh.h"

class dtCrowd;
class dtNavMeshQuery;
struct dtCrowdAgent;

namespace pt {

// One agent's settings; changed at any time with Crowd::SetParams.
struct NavAgentParams {
  float speed = 3.5f;             // m/s, top walking speed
  float acceleration = 8.0f;      // m/s², also the braking rate
  float angularSpeed = 120.0f;    // degrees/s at which the heading turns toward the walk
  float radius = 0.5f;            // metres; other agents keep out of this circle
  float height = 2.0f;            // metres
  float stoppingDistance = 0.0f;  // metres short of the destination where the agent stops
  bool autoBraking = true;        // on: slows to stop at the stopping distance; off: full speed
  int avoidance = 3;              // steering around other agents: 0 none, 1 low ... 4 high
  bool operator==(const NavAgentParams&) const = default;
};

// A handle to an agent; reads as invalid once the agent is removed, even if its slot is reused.
struct NavAgentId {
  int slot = -1;
  uint32_t generation = 0;
  bool operator==(const NavAgentId&) const = default;
};

class Crowd {
 public:
  static constexpr float kUnknown = std::numeric_limits<float>::infinity();

  // mesh may be null: agents can then be added but never get onto a navmesh.
  explicit Crowd(std::shared_ptr<NavMesh> mesh, int capacity = 64);
  ~Crowd();
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  // A new agent at position; an enabled one is placed on the nearest point of the navmesh.
  NavAgentId Add(Vec3 position, const NavAgentParams& params = {}, bool enabled = true);
  void Remove(NavAgentId id);
  bool Contains(NavAgentId id) const;
  int Count() const { return count_; }

  void SetParams(NavAgentId id, const NavAgentParams& params);
  const NavAgentParams& Params(NavAgentId id) const;

  // A disabled agent stands still and leaves the crowd (others walk through its place); enabling
  // puts it back on the nearest point of the navmesh. Either way its path is forgotten.
  void SetEnabled(NavAgentId id, bool enabled);
  bool Enabled(NavAgentId id) const;
  // Enabled and standing on the navmesh (false when no navmesh point was near enough).
  bool OnNavMesh(NavAgentId id) const;
  // Teleports the agent (onto the nearest navmesh point when enabled) and forgets its path.
  bool Warp(NavAgentId id, Vec3 position);

  // Walks to the navmesh point nearest target. A destination near the current one (re-set every
  // frame to follow something) only moves the end of the path; others plan a new path at once.
  // False when the agent is disabled or target has no navmesh near it.
  bool SetDestination(NavAgentId id, Vec3 target);
  // Stops and forgets the destination.
  void ResetPath(NavAgentId id);
  bool HasDestination(NavAgentId id) const;
  Vec3 Destination(NavAgentId id) const;  // as last given to SetDestination
  // Metres along the path to the destination, valid right after SetDestination; kUnknown when
  // there is no path (disabled, off the navmesh, no destination). Never a false 0.
  float RemainingDistance(NavAgentId id);
  // Standing within its stopping distance of the destination.
  bool Arrived(NavAgentId id) const;

  Vec3 Position(NavAgentId id) const;  // on the ground (the navmesh's surface offset removed)
  Vec3 Velocity(NavAgentId id) const;  // m/s, as walked in the last step
  // Overrides the current velocity (the agent then accelerates back to its own steering).
  void SetVelocity(NavAgentId id, Vec3 velocity);
  float Heading(NavAgentId id) const;  // yaw in degrees, 0 facing +z, turned by angularSpeed
  void SetHeading(NavAgentId id, float yawDegrees);

  // Advances every agent by dt seconds; dt <= 0 leaves everything where it is.
  void Step(float dt);

  const std::shared_ptr<NavMesh>& Mesh() const { return mesh_; }
  // Wall seconds spent inside DetourCrowd's own update since the crowd was made; benchmarks
  // set the frame's cost against it.
  double DetourSeconds() const { return detourSeconds_; }

 private:
  enum class Motion : uint8_t {
    None,     // no destination
    Moving,   // following its corridor
    Final,    // braking off: the last straight stretch at full speed, past Detour's slowdown
    Holding,  // stopped within its stopping distance, corridor kept for cheap re-targeting
  };
  struct Agent {
    uint32_t generation = 0;
    bool alive = false;
    bool enabled = false;
    bool warnedOffMesh = false;
    bool remainingExact = false;
    Motion motion = Motion::None;
    int index = -1;  // DetourCrowd slot, -1 while out of the crowd
    NavAgentParams params;
    Vec3 position, velocity, destination;
    float heading = 0;
    float target[3] = {};      // the destination on the navmesh surface
    float holdTarget[3] = {};  // target when it last stopped
    // The last destination asked for and its navmesh point: a destination re-set every frame
    // to the same place needs no new search.
    bool hasQuery = false;
    Vec3 queried;
    float snapped[3] = {};
    float remaining = kUnknown;
    float stuckTime = 0;
  };

  Agent* Get(NavAgentId id);
  const Agent* Get(NavAgentId id) const;
  dtCrowdAgent* Raw(const Agent& a);
  void InitCrowd(int capacity);
  void Grow();
  bool Place(Agent& a);
  void Leave(Agent& a);
  void WriteParams(Agent& a, dtCrowdAgent* ag, float maxSpeed, bool nearGoal);
  bool Plan(Agent& a, dtCrowdAgent* ag, const float* end);
  void Hold(Agent& a, dtCrowdAgent* ag);
  void StopMoving(Agent& a, dtCrowdAgent* ag);
  float ExactRemaining(const Agent& a, const dtCrowdAgent* ag) const;
  float CornerEstimate(const dtCrowdAgent* ag) const;
  bool CornersReachEnd(const dtCrowdAgent* ag) const;
  float HoldSlack(const Agent& a) const;
  void AfterStep(Agent& a, dtCrowdAgent* ag, float dt);
  void ReadBack(Agent& a, const dtCrowdAgent* ag);

  std::shared_ptr<NavMesh> mesh_;
  dtCrowd* crowd_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  int capacity_ = 0;
  double detourSeconds_ = 0;
  int count_ = 0;
  std::vector<Agent> agents_;
  std::vector<int> freeSlots_;
  std::vector<uint32_t> pathBuffer_;  // dtPolyRef
  mutable std::vector<float> pointBuffer_;
};

}  // namespace pt
