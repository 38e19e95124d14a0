#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/SqliteProgressStore.h"
#include "game/criminals/CriminalArrestHandler.h"
#include "game/economy/ShopUIActivater.h"
#include "game/justice/LineupCriminals.h"
#include "game/world/MapGate.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

// A footprint on the ground: what an object covers seen from above.
struct Footprint {
  float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
  std::string name;
  void Add(const SceneObject& o, Vec3 center, Vec3 size) {
    for (int i = 0; i < 8; ++i) {
      Vec3 corner{center.x + size.x * ((i & 1) ? 0.5f : -0.5f), center.y,
                  center.z + size.z * ((i & 4) ? 0.5f : -0.5f)};
      Vec3 w = o.TransformPoint(corner);
      x0 = std::min(x0, w.x), x1 = std::max(x1, w.x), z0 = std::min(z0, w.z),
      z1 = std::max(z1, w.z);
    }
  }
  bool Overlaps(const Footprint& o) const {
    return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1;
  }
};

std::string PathOf(const SceneObject& o) {
  return o.Parent() ? PathOf(*o.Parent()) + "/" + o.Name() : o.Name();
}

// Each map from an empty store: the street furniture and trees stand clear of every pad, zone,
// gate and judge's desk, inactive ones included; and every pad and every person waiting at a
// crime scene is reached on the navmesh from where the officer starts.
class TownLayout : public testing::TestWithParam<int> {
 protected:
  TownLayout() {
    Log::SetStderr(false);
    dir = fs::temp_directory_path() / ("pt-town-layout-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~TownLayout() override {
    fs::remove_all(dir);
    Log::SetStderr(true);
  }
  fs::path dir;
};

TEST_P(TownLayout, PropsStandClearOfPadsZonesGatesAndDesksAndAllIsReachable) {
  LaunchOptions o;
  o.scene = GetParam();
  o.headless = true;
  o.content = PT_SOURCE_DIR "/content";
  o.store = (dir / "s.db").string();
  Game game(o);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  Scene& scene = *game.GetRuntime().ActiveScene();

  // What must stay clear: the trigger of every pad, zone and gate, and each desk.
  std::vector<Footprint> clear;
  std::vector<Vec3> reach;
  scene.ForEachObject([&](SceneObject& obj) {
    // Every spot's component and the call's are named "...Trigger"; the victims' effect
    // trigger has no box.
    bool pad = obj.GetComponent<ShopUIActivater>() != nullptr;
    for (const auto& c : obj.Components()) {
      const std::string& type = c->Type().name;
      pad = pad || (type.size() > 7 && type.compare(type.size() - 7, 7, "Trigger") == 0);
    }
    bool zone = pad || obj.GetComponent<MapGate>() || obj.GetComponent<LineupCriminals>() ||
                obj.Name() == "Event Zone";
    if (zone)
      if (const auto* box = obj.GetComponent<BoxCollider>()) {
        Footprint f;
        f.name = PathOf(obj);
        f.Add(obj, box->center, box->size);
        clear.push_back(f);
      }
    if (obj.Name() == "Desk")
      if (const auto* mesh = obj.GetComponent<MeshRenderer>()) {
        Footprint f;
        f.name = PathOf(obj);
        f.Add(obj, mesh->center, mesh->size);
        clear.push_back(f);
      }
    if (pad && obj.ActiveInHierarchy()) reach.push_back(obj.Position());
    if (auto* person = obj.GetComponent<CriminalArrestHandler>();
        person && obj.ActiveInHierarchy() && !person->IsArrested())
      reach.push_back(obj.Position());
  });
  ASSERT_GT(clear.size(), 10u);

  // The street furniture and the trees, each as the footprint of its meshes.
  std::vector<Footprint> props;
  auto addProp = [&](SceneObject& prop) {
    Footprint f;
    f.name = PathOf(prop);
    std::vector<SceneObject*> stack{&prop};
    while (!stack.empty()) {
      SceneObject* at = stack.back();
      stack.pop_back();
      for (const auto& c : at->Components())
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c.get()))
          f.Add(*at, mesh->center, mesh->size);
      for (SceneObject* child : at->Children()) stack.push_back(child);
    }
    if (f.x0 <= f.x1) props.push_back(f);
  };
  scene.ForEachObject([&](SceneObject& obj) {
    if (obj.Name() == "Tree" || (obj.Parent() && obj.Parent()->Name() == "Decor" &&
                                 obj.Name() != "Dash" && obj.Name() != "Pavement"))
      addProp(obj);
  });
  ASSERT_GT(props.size(), 10u);
  for (const Footprint& p : props)
    for (const Footprint& c : clear) EXPECT_FALSE(p.Overlaps(c)) << p.name << " on " << c.name;

  auto* nav = scene.FindService<NavigationService>();
  SceneObject* officer = scene.FindWithTag("Player");
  ASSERT_TRUE(nav && officer);
  ASSERT_GT(reach.size(), 10u);
  for (Vec3 at : reach) {
    NavPath path;
    ASSERT_TRUE(nav->FindPath(officer->Position(), at, &path)) << at.x << ", " << at.z;
    ASSERT_FALSE(path.corners.empty());
    Vec3 end = path.corners.back();
    EXPECT_LT(Distance(Vec3{end.x, 0, end.z}, Vec3{at.x, 0, at.z}), 1.5f)
        << "no way to (" << at.x << ", " << at.z << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(BothMaps, TownLayout, testing::Values(1, 4));

}  // namespace
}  // namespace pt
