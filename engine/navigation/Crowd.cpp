/*
 * Keeps a table of agents beside a DetourCrowd and ties the two by crowd index. SetDestination
 * snaps the target, then slides the current corridor's end or plans a new one on the spot, and
 * picks moving or holding. Step sets each agent's speed limit from the remaining distance left by
 * the previous step, runs Detour's update once, then AfterStep reads positions back, turns
 * headings, repairs corridors and decides arrival. An agent out of the crowd has index -1 and
 * keeps its position, but has no motion. Every path into Detour needs crowd_, which stays null
 * when setup fails.
 */
#include "engine/navigation/Crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cmath>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"

namespace pt {
namespace {

// Plan lets Detour write poly refs straight into pathBuffer_, a vector of uint32_t, so a Detour
// build with 64-bit refs must not compile here.
static_assert(std::is_same_v<dtPolyRef, uint32_t>, "the navigation layer uses 32-bit poly refs");

// Size of the query's node pool. A search that uses it up returns a path cut short, which Plan
// accepts and AfterStep later extends.
constexpr int kQueryNodes = 4096;
// Agents wider than this still work; it only sizes DetourCrowd's neighbour grid.
constexpr float kCrowdMaxRadius = 0.6f;
// A new destination this close to the current one moves the end of the corridor, no replan.
constexpr float kAdjustRange = 1.0f;
// Braking on: the agent has arrived once it is this close to its stopping distance.
constexpr float kArriveTolerance = 0.03f;
// Separation pushes agents apart near a shared goal so hard that some never arrive.
constexpr float kNoSeparationRange = 1.5f;
// An agent this close to its stopping distance that barely moves for kStuckTime has arrived.
constexpr float kStuckRange = 0.5f;
constexpr float kStuckSpeed = 0.1f;
constexpr float kStuckTime = 0.5f;
// Braking target: decelerate at this share of the agent's acceleration.
constexpr float kBrakeShare = 0.8f;
// The braking speed falls to 0 together with the room left; this floor keeps the agent creeping
// until it is within the arrival tolerance.
constexpr float kMinBrakeSpeed = 0.05f;
// Detour slows every agent down within twice its radius of the end of its path.
constexpr float kDetourSlowdownRadii = 2.0f;
// Half extents of the search box: 2 m to each side of the point on every axis.
constexpr float kNavExtents[3] = {2.0f, 2.0f, 2.0f};
// Second try, used by Place only: a destination further off the mesh than kNavExtents is refused,
// while an agent may be pulled in from here.
constexpr float kFarExtents[3] = {8.0f, 8.0f, 8.0f};

float Dist(const float* a, const float* b) {
  return dtVdist(a, b);
}

// True for the target states in which the agent has no usable corridor, including failed and none.
// A valid corridor and a requested velocity are the two states that need no plan from AfterStep.
bool Pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH || state == DT_CROWDAGENT_TARGET_FAILED ||
         state == DT_CROWDAGENT_TARGET_NONE;
}

}  // namespace

// Failure at any point leaves crowd_ null: agents can still be added and looked up, but Place
// refuses them, so query_ is not reached either.
Crowd::Crowd(std::shared_ptr<NavMesh> mesh, int capacity) : mesh_(std::move(mesh)) {
  pathBuffer_.resize(kNavMaxPathPolys);
  pointBuffer_.resize((kNavMaxPathPolys + 1) * 3);
  if (!mesh_) return;
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(mesh_->Detour(), kQueryNodes))) {
    Log::Error("navigation: cannot create a navmesh query");
    return;
  }
  InitCrowd(std::max(capacity, 8));
}

// Both Detour objects point into the navmesh; mesh_ is released after this body, so the mesh
// outlives them here.
Crowd::~Crowd() {
  dtFreeCrowd(crowd_);
  dtFreeNavMeshQuery(query_);
}

// Sets crowd_ and capacity_ only on success. Grow relies on that: it clears crowd_ first and tests
// it afterwards.
void Crowd::InitCrowd(int capacity) {
  dtCrowd* crowd = dtAllocCrowd();
  if (!crowd || !crowd->init(capacity, kCrowdMaxRadius, mesh_->Detour())) {
    dtFreeCrowd(crowd);
    Log::Error("navigation: cannot create a crowd of " + std::to_string(capacity) + " agents");
    return;
  }
  crowd->getEditableFilter(0)->setIncludeFlags(kNavWalkFlag);
  crowd->getEditableFilter(0)->setExcludeFlags(0);
  // Avoidance qualities 1..4 (low, medium, good, high): adaptive sampling divisions, rings, depth.
  const unsigned char kQuality[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  // A copy of preset 0 supplies the values not set in the loop, which then overwrites presets 0 to
  // 3.
  dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
  for (int i = 0; i < 4; ++i) {
    p.velBias = 0.5f;
    p.adaptiveDivs = kQuality[i][0];
    p.adaptiveRings = kQuality[i][1];
    p.adaptiveDepth = kQuality[i][2];
    crowd->setObstacleAvoidanceParams(i, &p);
  }
  crowd_ = crowd;
  capacity_ = capacity;
}

// Crowd indices, corridors and targets do not survive the move, so each agent is added again at
// its old point and planned anew. The motion is kept: a holding agent still holds, and the next
// Step gives it speed 0 again. agents_ itself is not resized, so references to its entries stay
// valid for the caller.
void Crowd::Grow() {
  // DetourCrowd has a fixed size: move everyone into a crowd twice as large.
  dtCrowd* old = crowd_;
  struct Kept {
    Agent* agent;
    float pos[3], vel[3];
  };
  std::vector<Kept> kept;
  for (Agent& a : agents_) {
    if (!a.alive || a.index < 0) continue;
    const dtCrowdAgent* ag = old->getAgent(a.index);
    Kept k{&a, {}, {}};
    dtVcopy(k.pos, ag->npos);
    dtVcopy(k.vel, ag->vel);
    kept.push_back(k);
    // Cleared before the new crowd exists, so that an agent which cannot be added again reads as
    // off the navmesh and not as an index into the freed crowd.
    a.index = -1;
  }
  crowd_ = nullptr;
  InitCrowd(capacity_ * 2);
  dtFreeCrowd(old);
  if (!crowd_) return;
  for (Kept& k : kept) {
    Agent& a = *k.agent;
    dtCrowdAgentParams params{};
    a.index = crowd_->addAgent(k.pos, &params);
    if (a.index < 0) continue;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.index);
    dtVcopy(ag->vel, k.vel);
    WriteParams(a, ag, a.params.speed, false);
    if (a.motion == Motion::None) continue;
    float end[3];
    dtVcopy(end, a.target);
    if (!Plan(a, ag, end)) StopMoving(a, ag);
  }
}

// A stale handle fails on the generation even when its slot is in use again. The pointer is good
// only until the next Add, which may reallocate agents_.
Crowd::Agent* Crowd::Get(NavAgentId id) {
  if (id.slot < 0 || id.slot >= static_cast<int>(agents_.size())) return nullptr;
  Agent& a = agents_[id.slot];
  return a.alive && a.generation == id.generation ? &a : nullptr;
}

const Crowd::Agent* Crowd::Get(NavAgentId id) const {
  return const_cast<Crowd*>(this)->Get(id);
}

dtCrowdAgent* Crowd::Raw(const Agent& a) {
  return a.index >= 0 && crowd_ ? crowd_->getEditableAgent(a.index) : nullptr;
}

NavAgentId Crowd::Add(Vec3 position, const NavAgentParams& params, bool enabled) {
  int slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<int>(agents_.size());
    agents_.emplace_back();
  }
  Agent& a = agents_[slot];
  // The generation must outlive the reset on the next line. A fresh slot starts at 1, so a default
  // NavAgentId, with generation 0, does not match it.
  uint32_t generation = a.generation + 1;
  a = Agent{};
  a.generation = generation;
  a.alive = true;
  a.params = params;
  a.position = position;
  ++count_;
  if (enabled) {
    a.enabled = true;
    Place(a);
  }
  return {slot, generation};
}

void Crowd::Remove(NavAgentId id) {
  Agent* a = Get(id);
  if (!a) return;
  // The agent leaves the crowd before its slot is freed; otherwise its Detour agent would stay
  // behind as an obstacle that nothing owns.
  Leave(*a);
  a->alive = false;
  freeSlots_.push_back(id.slot);
  --count_;
}

bool Crowd::Contains(NavAgentId id) const {
  return Get(id) != nullptr;
}

// Puts an agent that is out of the crowd onto the mesh, with motion and velocity reset. On failure
// the index stays -1 and the agent stays enabled, so a later SetDestination tries again.
bool Crowd::Place(Agent& a) {
  a.motion = Motion::None;
  a.remaining = kUnknown;
  a.velocity = {};
  if (!crowd_) return false;
  const dtQueryFilter& filter = NavWalkFilter();
  const float offset = mesh_->SurfaceOffset();
  // Agent positions lie on the ground and Detour's on the mesh surface, so the offset is added
  // here and taken off in ReadBack.
  float p[3] = {a.position.x, a.position.y + offset, a.position.z}, nearest[3];
  dtPolyRef ref = 0;
  query_->findNearestPoly(p, kNavExtents, &filter, &ref, nearest);
  if (!ref) query_->findNearestPoly(p, kFarExtents, &filter, &ref, nearest);
  if (!ref) {
    // One warning per agent, since SetDestination may repeat this search every frame.
    if (!a.warnedOffMesh) {
      Log::Warning("navigation: no navmesh near an agent at (" + std::to_string(a.position.x) +
                   ", " + std::to_string(a.position.y) + ", " + std::to_string(a.position.z) + ")");
      a.warnedOffMesh = true;
    }
    return false;
  }
  dtCrowdAgentParams params{};
  params.radius = a.params.radius;
  params.height = a.params.height;
  int index = crowd_->addAgent(nearest, &params);
  if (index < 0) {
    // A negative index is taken as a full crowd: grow once and try again. This agent has no index
    // yet, so Grow does not move it.
    Grow();
    if (!crowd_) return false;
    index = crowd_->addAgent(nearest, &params);
  }
  if (index < 0) return false;
  a.index = index;
  dtCrowdAgent* ag = crowd_->getEditableAgent(index);
  WriteParams(a, ag, a.params.speed, false);
  ReadBack(a, ag);
  return true;
}

void Crowd::Leave(Agent& a) {
  if (a.index >= 0 && crowd_) crowd_->removeAgent(a.index);
  a.index = -1;
  a.motion = Motion::None;
  a.remaining = kUnknown;
  a.velocity = {};
}

void Crowd::SetParams(NavAgentId id, const NavAgentParams& params) {
  Agent* a = Get(id);
  if (!a) return;
  a->params = params;
  // Keeps the speed limit in force, so a holding agent does not start to walk on a settings
  // change; the next Step derives speed and separation from the new settings.
  if (dtCrowdAgent* ag = Raw(*a)) WriteParams(*a, ag, ag->params.maxSpeed, false);
}

const NavAgentParams& Crowd::Params(NavAgentId id) const {
  // Answers for unknown ids. For a live agent the returned reference points into agents_ and does
  // not survive an Add that reallocates.
  static const NavAgentParams kDefaults;
  const Agent* a = Get(id);
  return a ? a->params : kDefaults;
}

void Crowd::SetEnabled(NavAgentId id, bool enabled) {
  Agent* a = Get(id);
  if (!a || a->enabled == enabled) return;
  a->enabled = enabled;
  if (enabled) {
    Place(*a);
  } else {
    Leave(*a);
  }
}

bool Crowd::Enabled(NavAgentId id) const {
  const Agent* a = Get(id);
  return a && a->enabled;
}

bool Crowd::OnNavMesh(NavAgentId id) const {
  const Agent* a = Get(id);
  return a && a->index >= 0;
}

// Leaving and placing again drops the corridor and the velocity but keeps the heading. A disabled
// agent only takes the new position and gets false.
bool Crowd::Warp(NavAgentId id, Vec3 position) {
  Agent* a = Get(id);
  if (!a) return false;
  Leave(*a);
  a->position = position;
  return a->enabled && Place(*a);
}

// Rewrites the agent's full Detour settings. maxSpeed is a parameter because braking and holding
// lower it below the agent's own speed; nearGoal turns separation off. With radius 0.5 the
// neighbour range is 6 m and the path optimization range 15 m.
void Crowd::WriteParams(Agent& a, dtCrowdAgent* ag, float maxSpeed, bool nearGoal) {
  dtCrowdAgentParams& p = ag->params;
  const NavAgentParams& s = a.params;
  p.radius = std::max(s.radius, 0.01f);
  p.height = std::max(s.height, 0.01f);
  p.maxAcceleration = std::max(s.acceleration, 0.0f);
  p.maxSpeed = std::max(maxSpeed, 0.0f);
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (s.avoidance > 0) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // Avoidance 1 to 4 maps to presets 0 to 3; larger values use 3.
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::min(s.avoidance, 4) - 1);
  }
  if (!nearGoal) p.updateFlags |= DT_CROWD_SEPARATION;
  p.queryFilterType = 0;
}

// Searches at once and installs the corridor by hand, in place of Detour's request queue. Every
// failure returns before anything is written, so the old corridor and a.target remain; callers
// then stop the agent. On success a.target is the snapped end, which for an unreachable goal is
// the nearest point reached.
bool Crowd::Plan(Agent& a, dtCrowdAgent* ag, const float* end) {
  const dtQueryFilter& filter = NavWalkFilter();
  float endPos[3];
  dtPolyRef endRef = 0;
  query_->findNearestPoly(end, kNavExtents, &filter, &endRef, endPos);
  const dtPolyRef startRef = ag->corridor.getFirstPoly();
  if (!endRef || !startRef) return false;
  auto* path = reinterpret_cast<dtPolyRef*>(pathBuffer_.data());
  int count = 0;
  dtStatus status =
      query_->findPath(startRef, endRef, ag->npos, endPos, &filter, path, &count, kNavMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return false;

  float corridorEnd[3];
  dtVcopy(corridorEnd, endPos);
  dtPolyRef targetRef = endRef;
  // The path ends on another polygon either because the goal cannot be reached or because the
  // buffer or node pool ran out. The two cases are told apart since only the second is worth
  // planning again.
  if (path[count - 1] != endRef) {
    query_->closestPointOnPoly(path[count - 1], endPos, corridorEnd, nullptr);
    const bool cutShort =
        dtStatusDetail(status, DT_BUFFER_TOO_SMALL) || dtStatusDetail(status, DT_OUT_OF_NODES);
    if (!cutShort) {
      // Unreachable: the destination becomes the nearest point that can be reached.
      targetRef = path[count - 1];
      dtVcopy(endPos, corridorEnd);
    }
    // A path cut short keeps the real end: the corridor is planned again as it runs out.
  }
  ag->corridor.setCorridor(corridorEnd, path, count);
  ag->boundary.reset();
  ag->targetRef = targetRef;
  dtVcopy(ag->targetPos, endPos);
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  ag->targetPathqRef = DT_PATHQ_INVALID;
  ag->targetReplan = false;
  ag->targetReplanTime = 0;
  ag->partial = targetRef != endRef;
  // The corners belong to the old path. With none, CornerEstimate uses the straight distance and
  // CornersReachEnd says no.
  ag->ncorners = 0;
  dtVcopy(a.target, endPos);
  return true;
}

// The corridor stays valid while the speed limit is 0, so the agent still knows its remaining
// distance and can set off again without a search.
void Crowd::Hold(Agent& a, dtCrowdAgent* ag) {
  a.motion = Motion::Holding;
  a.stuckTime = 0;
  dtVcopy(a.holdTarget, a.target);
  WriteParams(a, ag, 0.0f, true);
}

// The agent must be in the crowd. Clearing the motion makes RemainingDistance answer kUnknown.
void Crowd::StopMoving(Agent& a, dtCrowdAgent* ag) {
  crowd_->resetMoveTarget(a.index);
  // Detour keeps steering with the last desired velocity of an agent without a target.
  dtVset(ag->dvel, 0, 0, 0);
  ag->desiredSpeed = 0;
  a.motion = Motion::None;
  a.remaining = kUnknown;
  a.remainingExact = true;
  a.stuckTime = 0;
}

bool Crowd::SetDestination(NavAgentId id, Vec3 target) {
  Agent* a = Get(id);
  if (!a || !a->enabled) return false;
  if (a->index < 0 && !Place(*a)) return false;
  dtCrowdAgent* ag = Raw(*a);
  const dtQueryFilter& filter = NavWalkFilter();
  float q[3];
  if (a->hasQuery && a->queried == target) {
    // A target equal to the last one reuses its snapped point, which depends on the target alone
    // and not on where the agent stands.
    dtVcopy(q, a->snapped);
  } else {
    float want[3] = {target.x, target.y + mesh_->SurfaceOffset(), target.z};
    dtPolyRef ref = 0;
    query_->findNearestPoly(want, kNavExtents, &filter, &ref, q);
    if (!ref) return false;
    a->hasQuery = true;
    a->queried = target;
    dtVcopy(a->snapped, q);
  }
  a->destination = target;

  const bool onCorridor = (a->motion == Motion::Moving || a->motion == Motion::Holding) &&
                          ag->targetState == DT_CROWDAGENT_TARGET_VALID;
  // Compares squared metres: 1e-8 means within 0.1 mm. Motion and remaining distance stay as they
  // are.
  if (onCorridor && dtVdistSqr(q, a->target) < 1e-8f) return true;  // the same destination again

  bool adjusted = false;
  // Sliding needs a corridor that really reaches its target; one cut short ends somewhere else and
  // must be planned.
  if (onCorridor && ag->corridor.getLastPoly() == ag->targetRef &&
      Dist(q, a->target) <= kAdjustRange) {
    // Following something: slide the end of the corridor along the surface to the new point.
    ag->corridor.moveTargetPosition(q, query_, &filter);
    const float* end = ag->corridor.getTarget();
    // The slide can stop at a wall or on another level. It counts only when it ends within 1 cm on
    // the plane and 0.5 m in height; otherwise Plan replaces the corridor.
    if (dtVdist2DSqr(end, q) < 1e-4f && std::fabs(end[1] - q[1]) < 0.5f) {
      ag->targetRef = ag->corridor.getLastPoly();
      dtVcopy(ag->targetPos, end);
      dtVcopy(a->target, end);
      adjusted = true;
    }
  }
  if (!adjusted && !Plan(*a, ag, q)) {
    StopMoving(*a, ag);
    return false;
  }
  a->remaining = ExactRemaining(*a, ag);
  a->remainingExact = true;
  const float stop = a->params.stoppingDistance;
  if (a->motion == Motion::Holding) {
    const bool moved = Dist(a->target, a->holdTarget) > 0.01f;
    // A destination that moved restarts the walk as soon as it is out of reach; one that did not
    // must be further than the slack. With stopping distance 0 and 0.5 m remaining, a target
    // shifted by 0.2 m sets the agent walking, while an unchanged one leaves it standing. The
    // shift is measured from where it last stopped, so small steps add up.
    if ((moved && a->remaining > stop + kArriveTolerance) || a->remaining > stop + HoldSlack(*a)) {
      a->motion = Motion::Moving;
    }
  } else if (a->remaining - stop <= kArriveTolerance) {
    Hold(*a, ag);
  } else {
    a->motion = Motion::Moving;
  }
  if (a->motion == Motion::Moving) {
    a->stuckTime = 0;
    WriteParams(*a, ag, a->params.speed, false);
  }
  return true;
}

void Crowd::ResetPath(NavAgentId id) {
  Agent* a = Get(id);
  if (!a || !a->enabled) return;
  if (dtCrowdAgent* ag = Raw(*a)) StopMoving(*a, ag);
}

bool Crowd::HasDestination(NavAgentId id) const {
  const Agent* a = Get(id);
  return a && a->motion != Motion::None;
}

Vec3 Crowd::Destination(NavAgentId id) const {
  const Agent* a = Get(id);
  return a ? a->destination : Vec3{};
}

float Crowd::RemainingDistance(NavAgentId id) {
  Agent* a = Get(id);
  if (!a || a->motion == Motion::None) return kUnknown;
  // AfterStep stores only an estimate; the exact path length is worked out on the first question
  // after a step and then kept.
  if (!a->remainingExact) {
    // The step's corners already reach the end of the path: their sum is the exact answer.
    const dtCrowdAgent* ag = Raw(*a);
    if (ag && !CornersReachEnd(ag)) a->remaining = ExactRemaining(*a, ag);
    a->remainingExact = true;
  }
  return a->remaining;
}

bool Crowd::Arrived(NavAgentId id) const {
  const Agent* a = Get(id);
  return a && a->motion == Motion::Holding;
}

Vec3 Crowd::Position(NavAgentId id) const {
  const Agent* a = Get(id);
  return a ? a->position : Vec3{};
}

Vec3 Crowd::Velocity(NavAgentId id) const {
  const Agent* a = Get(id);
  return a ? a->velocity : Vec3{};
}

void Crowd::SetVelocity(NavAgentId id, Vec3 velocity) {
  Agent* a = Get(id);
  dtCrowdAgent* ag = a ? Raw(*a) : nullptr;
  if (!ag) return;
  dtVset(ag->vel, velocity.x, velocity.y, velocity.z);
  a->velocity = velocity;
}

float Crowd::Heading(NavAgentId id) const {
  const Agent* a = Get(id);
  return a ? a->heading : 0.0f;
}

void Crowd::SetHeading(NavAgentId id, float yawDegrees) {
  if (Agent* a = Get(id)) a->heading = WrapDegrees(yawDegrees);
}

float Crowd::ExactRemaining(const Agent& a, const dtCrowdAgent* ag) const {
  // On the final stretch Detour follows a requested velocity, not the corridor, so the straight
  // distance is the answer.
  if (a.motion == Motion::Final) return Dist(ag->npos, a.target);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return kUnknown;
  const dtPathCorridor& c = ag->corridor;
  float* pts = pointBuffer_.data();
  int n = 0;
  // pointBuffer_ holds three floats for each of the kNavMaxPathPolys + 1 points allowed here. It
  // is shared scratch space, so calls must not overlap even though the method is const.
  query_->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), pts, nullptr,
                           nullptr, &n, kNavMaxPathPolys + 1);
  float sum = 0;
  const float* from = ag->npos;
  for (int i = 0; i < n; ++i) {
    sum += Dist(from, pts + i * 3);
    from = pts + i * 3;
  }
  if (n == 0) sum = Dist(ag->npos, c.getTarget());
  // A corridor cut short ends before the destination: at least the rest in a straight line.
  if (c.getLastPoly() != ag->targetRef) sum += Dist(c.getTarget(), a.target);
  return sum;
}

// The last corner must be the end of the path, and the corridor must not be one that was cut
// short.
bool Crowd::CornersReachEnd(const dtCrowdAgent* ag) const {
  return ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
         ag->corridor.getLastPoly() == ag->targetRef;
}

// Cheap distance for every step: along the corners Detour already found, then straight to the
// corridor's end. It comes out too short when the path still bends after the last corner.
float Crowd::CornerEstimate(const dtCrowdAgent* ag) const {
  const float* target = ag->corridor.getTarget();
  float sum;
  if (ag->ncorners == 0) {
    sum = Dist(ag->npos, target);
  } else {
    sum = Dist(ag->npos, ag->cornerVerts);
    for (int i = 1; i < ag->ncorners; ++i) {
      sum += Dist(ag->cornerVerts + (i - 1) * 3, ag->cornerVerts + i * 3);
    }
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
      sum += Dist(ag->cornerVerts + (ag->ncorners - 1) * 3, target);
    }
  }
  if (ag->corridor.getLastPoly() != ag->targetRef) sum += Dist(target, ag->targetPos);
  return sum;
}

float Crowd::HoldSlack(const Agent& a) const {
  // A stopped agent walks back only when pushed further than its own braking overshoot.
  const NavAgentParams& p = a.params;
  // Braking distance v²/(2a). With the defaults it is 12.25 / 16 = 0.77 m, less than twice the
  // radius, so the slack is 1 + 0.1 = 1.1 m.
  float overshoot = p.acceleration > 0 ? p.speed * p.speed / (2 * p.acceleration) : 0;
  return std::max(2 * p.radius, overshoot) + 0.1f;
}

void Crowd::ReadBack(Agent& a, const dtCrowdAgent* ag) {
  a.position = {ag->npos[0], ag->npos[1] - mesh_->SurfaceOffset(), ag->npos[2]};
  a.velocity = {ag->vel[0], ag->vel[1], ag->vel[2]};
}

void Crowd::Step(float dt) {
  // Written as a negation so that a NaN dt is turned away too.
  if (!(dt > 0) || !crowd_) return;
  for (Agent& a : agents_) {
    if (!a.alive || a.index < 0) continue;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.index);
    const NavAgentParams& p = a.params;
    // An unknown distance is infinite, so it does not count as near.
    const bool nearGoal = a.remaining - p.stoppingDistance < kNoSeparationRange;
    switch (a.motion) {
      case Motion::None:
        WriteParams(a, ag, p.speed, false);
        break;
      case Motion::Holding:
        WriteParams(a, ag, 0.0f, true);
        break;
      case Motion::Moving: {
        float speed = p.speed;
        if (p.autoBraking) {
          float room = std::max(a.remaining - p.stoppingDistance, 0.0f);
          // The speed from which the agent can still stop within room, v = sqrt(2·a·room), using
          // 80% of its acceleration. With the defaults and 0.5 m left this is sqrt(6.4) = 2.53
          // m/s; the full 3.5 m/s is allowed from about 0.96 m on.
          speed = Clamp(std::sqrt(2 * kBrakeShare * p.acceleration * room), kMinBrakeSpeed, speed);
        }
        WriteParams(a, ag, speed, nearGoal);
        break;
      }
      case Motion::Final: {
        WriteParams(a, ag, p.speed, true);
        float dir[3];
        dtVsub(dir, a.target, ag->npos);
        // Steers on the plane only. The request is repeated each step because the direction
        // changes as the agent moves or is pushed.
        dir[1] = 0;
        float len = dtVlen(dir);
        if (len > 1e-4f) dtVscale(dir, dir, p.speed / len);
        crowd_->requestMoveVelocity(a.index, dir);
        break;
      }
    }
  }
  auto t0 = std::chrono::steady_clock::now();
  crowd_->update(dt, nullptr);
  detourSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (Agent& a : agents_) {
    if (!a.alive || a.index < 0) continue;
    AfterStep(a, crowd_->getEditableAgent(a.index), dt);
  }
}

// Runs after Detour's update, in a fixed order: the position read back first feeds the distance,
// and the distance then decides on arrival or a change of motion. A new motion takes effect in the
// next Step.
void Crowd::AfterStep(Agent& a, dtCrowdAgent* ag, float dt) {
  ReadBack(a, ag);
  const NavAgentParams& p = a.params;
  const float speed = std::sqrt(a.velocity.x * a.velocity.x + a.velocity.z * a.velocity.z);
  if (speed > 0.05f && p.angularSpeed > 0) {
    // Yaw 0 faces +z, hence x before z: walking along +x wants 90 degrees. At 120 degrees/s and dt
    // 0.02 the heading turns at most 2.4 degrees per step. At 0.05 m/s or less it is left alone,
    // as the direction means little there.
    float want = std::atan2(a.velocity.x, a.velocity.z) * kRadToDeg;
    float turn = Clamp(DeltaAngle(a.heading, want), -p.angularSpeed * dt, p.angularSpeed * dt);
    a.heading = WrapDegrees(a.heading + turn);
  }
  if (a.motion == Motion::None) return;

  a.remainingExact = false;
  // DetourCrowd replans by itself when a corridor breaks; answer at once, never from its queue.
  const bool corridorRunsOut =
      ag->corridor.getLastPoly() != ag->targetRef && ag->corridor.getPathCount() < 10;
  // Final is left out: its requested velocity has replaced the corridor target, so these checks do
  // not apply to it.
  if (a.motion != Motion::Final && (Pending(ag->targetState) || corridorRunsOut)) {
    float end[3];
    dtVcopy(end, a.target);
    if (!Plan(a, ag, end)) {
      StopMoving(a, ag);
      return;
    }
    a.remaining = ExactRemaining(a, ag);
    a.remainingExact = true;
  } else if (a.motion == Motion::Final) {
    a.remaining = Dist(ag->npos, a.target);
  } else {
    a.remaining = CornerEstimate(ag);
  }

  const float stop = p.stoppingDistance;
  const float room = a.remaining - stop;
  if (a.motion == Motion::Holding) {
    // Pushed too far away: the agent walks back along the corridor it kept.
    if (a.remaining > stop + HoldSlack(a)) a.motion = Motion::Moving;
    return;
  }
  // Moving or on the final stretch.
  const bool arrived =
      p.autoBraking ? room <= kArriveTolerance : room <= std::max(speed * dt, kArriveTolerance);
  if (speed < kStuckSpeed && room <= kStuckRange) {
    // Others may be standing on the goal. Slower than 0.1 m/s within 0.5 m of the stop, for half a
    // second in a row, counts as arrival; any faster step starts the count again.
    a.stuckTime += dt;
  } else {
    a.stuckTime = 0;
  }
  if (arrived || a.stuckTime >= kStuckTime) {
    if (a.motion == Motion::Final) {
      float end[3];
      dtVcopy(end, a.target);
      // Holding needs a valid corridor, which the velocity requests of the final stretch replaced,
      // so one is planned before stopping.
      if (!Plan(a, ag, end)) {
        StopMoving(a, ag);
        return;
      }
    }
    Hold(a, ag);
    return;
  }
  if (a.motion == Motion::Moving && !p.autoBraking && ag->ncorners == 1 &&
      (ag->cornerFlags[0] & DT_STRAIGHTPATH_END) &&
      a.remaining < kDetourSlowdownRadii * p.radius + speed * dt) {
    // Without braking the agent must not be slowed by Detour near the path's end. With radius 0.5,
    // 3.5 m/s and dt 0.02 the switch comes below 1.07 m, and only when the end is the next corner,
    // so the way there is straight.
    a.motion = Motion::Final;
  } else if (a.motion == Motion::Final &&
             a.remaining > kDetourSlowdownRadii * p.radius + HoldSlack(a)) {
    // Pushed well away from the last stretch: back onto a planned path.
    float end[3];
    // With the defaults this starts beyond 1 + 1.1 = 2.1 m, well above the distance that enters
    // Final, so the agent does not flip between the two.
    dtVcopy(end, a.target);
    if (Plan(a, ag, end)) {
      a.motion = Motion::Moving;
    } else {
      StopMoving(a, ag);
    }
  }
}

}  // namespace pt
