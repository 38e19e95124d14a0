#pragma once
// The navigation of one scene: the navmesh built when the scene loads from its NavSurface and
// NavObstacle components (taken from the runtime's cache when the same geometry was built
// before or ships with the content), the crowd
// of its NavAgents, advanced once a frame after the sequences, and path queries.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/navigation/Crowd.h"
#include "engine/navigation/NavMesh.h"

namespace pt {

class NavAgent;
class Runtime;

// The navmesh build settings of a runtime's scenes (the project's "navigation" settings block)
// and the cache of their navmeshes: in memory for the runtime's life, and in the folders the
// front end sets (a writable one, and the content's own).
struct NavigationSettings {
  NavBuildSettings build;
  NavMeshCache cache;
};
// Makes the runtime's navigation settings and reads them from the project's "navigation" block.
void InstallNavigationSettings(Runtime& runtime);

class NavigationService : public SceneService {
 public:
  explicit NavigationService(Scene& scene);
  ~NavigationService() override;

  // Navigation advances before animation, which reads the agents' velocities.
  int Order() const override { return 0; }
  void OnLoaded() override;
  void OnAdvance(float dt) override;

  // The scene's navmesh; null when the scene has no walkable ground.
  const std::shared_ptr<NavMesh>& Mesh();
  Crowd& GetCrowd();
  // Corner points from `from` to `to` over the navmesh (the autopilot's route). False when
  // either end is off the navmesh.
  bool FindPath(Vec3 from, Vec3 to, NavPath* path);
  // How the last navmesh was made (cache hit, size, time).
  const NavBuildInfo& BuildInfo() const { return info_; }

 private:
  friend class NavAgent;
  void Join(NavAgent& agent);
  void Leave(NavAgent& agent);
  void EnsureBuilt();

  Scene& scene_;
  bool built_ = false;
  std::shared_ptr<NavMesh> mesh_;
  std::unique_ptr<Crowd> crowd_;
  NavBuildInfo info_;
  std::vector<NavAgent*> agents_;  // enabled agents, in the order they joined
};

// The navmesh input of a scene: every enabled NavSurface and NavObstacle, inactive objects too.
NavMeshInput CollectNavMeshInput(const Scene& scene);

}  // namespace pt
