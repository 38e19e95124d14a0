/*
 * Gathers a scene's ground and obstacles into one navmesh input, builds the mesh and its crowd
 * once, and then runs the agents on that crowd. The build happens on load or at the first call
 * that needs it, whichever comes first. Agents that join earlier wait in agents_ and enter the
 * crowd when it is made. Each advance copies agent state into the crowd, steps it, and reads the
 * results back.
 */
#include "engine/navigation/NavigationService.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/NavSurface.h"

namespace pt {

void InstallNavigationSettings(Runtime& runtime) {
  runtime.Emplace<NavigationSettings>();
  // The project's "navigation" settings: the build parameters, by their NavBuildSettings names.
  runtime.AddSettingsReader("navigation", [&runtime](const Json& j, const std::string& where) {
    // Starting from the defaults means that a missing key, a rejected value or a null block gives
    // the default, not the value of an earlier read.
    NavBuildSettings s;
    if (j.is_object()) {
      struct Entry {
        const char* key;
        float* value;
      } entries[] = {{"cellSize", &s.cellSize},           {"cellHeight", &s.cellHeight},
                     {"agentRadius", &s.agentRadius},     {"agentHeight", &s.agentHeight},
                     {"agentMaxClimb", &s.agentMaxClimb}, {"agentMaxSlope", &s.agentMaxSlope}};
      for (const Entry& e : entries) {
        auto it = j.find(e.key);
        if (it == j.end()) continue;
        if (it->is_number() && it->get<float>() > 0) {
          *e.value = it->get<float>();
        } else {
          Log::Error(where + "/" + e.key + ": expected a positive number");
        }
      }
    } else if (!j.is_null()) {
      Log::Error(where + ": expected an object");
    }
    // Replaces the build parameters alone; the cache beside them keeps its folders and entries.
    runtime.Find<NavigationSettings>()->build = s;
  });
}

NavMeshInput CollectNavMeshInput(const Scene& scene) {
  NavMeshInput input;
  if (const auto* settings = scene.GetRuntime().Find<NavigationSettings>())
    input.settings = settings->build;
  std::vector<NavSurface*> surfaces;
  std::vector<NavObstacle*> obstacles;
  scene.FindAll(surfaces, true);
  scene.FindAll(obstacles, true);
  for (const NavSurface* s : surfaces) {
    if (s->Enabled()) s->AddTo(input);
  }
  for (const NavObstacle* o : obstacles) {
    if (o->Enabled()) o->AddTo(input);
  }
  return input;
}

NavigationService::NavigationService(Scene& scene) : scene_(scene) {}

NavigationService::~NavigationService() {
  // The scene disables every agent before it drops its services; any left just forget us.
  for (NavAgent* a : agents_) {
    a->service_ = nullptr;
    a->crowd_ = nullptr;
  }
}

void NavigationService::OnLoaded() {
  EnsureBuilt();
}

void NavigationService::EnsureBuilt() {
  if (built_) return;
  // Set even when no mesh results, so a scene without ground is not collected again on every
  // query.
  built_ = true;
  NavMeshInput input = CollectNavMeshInput(scene_);
  auto* settings = scene_.GetRuntime().Find<NavigationSettings>();
  if (!input.triangles.empty())
    mesh_ = NavMesh::Build(input, settings ? &settings->cache : nullptr, &info_);
  // Made even when mesh_ is null, because GetCrowd and Join dereference crowd_ once built_ is set.
  crowd_ = std::make_unique<Crowd>(mesh_);
  if (!mesh_ && !agents_.empty()) {
    Log::Warning("navigation: scene \"" + scene_.Name() + "\" has agents but no walkable ground");
  }
  for (NavAgent* a : agents_) a->Join(*crowd_);
}

const std::shared_ptr<NavMesh>& NavigationService::Mesh() {
  EnsureBuilt();
  return mesh_;
}

Crowd& NavigationService::GetCrowd() {
  EnsureBuilt();
  return *crowd_;
}

bool NavigationService::FindPath(Vec3 from, Vec3 to, NavPath* path) {
  EnsureBuilt();
  if (!mesh_) {
    // The caller may reuse a path object, so corners of an earlier query must not survive a
    // failure.
    path->corners.clear();
    path->partial = false;
    return false;
  }
  return mesh_->FindPath(from, to, path);
}

void NavigationService::Join(NavAgent& agent) {
  agents_.push_back(&agent);
  // After the build an agent enters the crowd directly; in a live scene not yet built, joining
  // triggers the build.
  if (built_) {
    agent.Join(*crowd_);
  } else if (scene_.IsLive()) {
    EnsureBuilt();  // joins every waiting agent, this one too
  }
  // Otherwise the scene is still being built: the agent waits for its navmesh.
}

void NavigationService::Leave(NavAgent& agent) {
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
  // An agent that leaves before the build has no crowd entry to remove. The removal needs id_, so
  // it comes before the reset.
  if (crowd_ && agent.crowd_) crowd_->Remove(agent.id_);
  agent.crowd_ = nullptr;
  agent.id_ = {};
}

void NavigationService::OnAdvance(float dt) {
  // Written as a negation so that a NaN dt is refused too.
  if (!(dt > 0) || !crowd_) return;  // at time scale 0 every agent stands still
  // Every agent is pushed before the step and pulled after it, so the crowd moves them all from
  // the same frame's state.
  for (NavAgent* a : agents_) a->PushToCrowd();
  crowd_->Step(dt);
  for (NavAgent* a : agents_) a->PullFromCrowd();
}

}  // namespace pt
