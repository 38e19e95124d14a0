// The autopilot on the first map, through the movement input only.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>

#include "app/Game.h"
#include "app/tools/Autopilot.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

// A crate the navmesh does not know, set square across the officer's way: walking straight at
// it he would push into its face for ever. The autopilot notices that he stands still, steps
// aside, and the walk goes on past the crate.
TEST(Autopilot, StepsAsideFromWhatBlocksItsRoute) {
  Log::SetStderr(false);
  fs::path dir = fs::temp_directory_path() / ("pt-autopilot-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  LaunchOptions o;
  o.headless = true;
  o.scene = 1;
  o.autopilot = true;
  o.store = (dir / "s.db").string();
  Game game(o);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  auto officer = [&] { return game.GetRuntime().ActiveScene()->FindWithTag("Player"); };
  for (int i = 0; i < 60; ++i) game.Frame(o.dt);
  ASSERT_TRUE(officer());
  Vec3 from = officer()->Position();
  for (int i = 0; i < 15; ++i) game.Frame(o.dt);
  Vec3 way = officer()->Position() - from;
  way.y = 0;
  ASSERT_GT(way.Length(), 0.1f) << "the officer is not walking";
  way = way.Normalized();

  Vec3 at = officer()->Position() + way * 1.0f;
  SceneObject& crate = game.GetRuntime().ActiveScene()->CreateObject("Crate");
  crate.SetPosition({at.x, 1, at.z});
  crate.SetRotation(Quat::Euler(0, std::atan2(way.x, way.z) / kDegToRad, 0));
  crate.AddComponent<BoxCollider>().size = {1.2f, 2, 0.3f};

  for (int i = 0; i < 60 * 6; ++i) game.Frame(o.dt);
  Vec3 past = officer()->Position() - at;
  EXPECT_GT(Dot(past, way), 0.5f) << "still in front of the crate";
  float stall = game.GetAutopilot()->LongestStall();
  EXPECT_GE(stall, 0.9f * Autopilot::kStuckAfter);  // it did stand against the crate
  EXPECT_LT(stall, 3.0f);
  Log::SetStderr(true);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pt
