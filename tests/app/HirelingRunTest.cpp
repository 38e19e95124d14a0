#include <gtest/gtest.h>

#include <filesystem>

#include "app/Game.h"
#include "engine/core/Log.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

// The first map with the autopilot as the officer and the hireling hired from the start.
TEST(HirelingRun, OnTheFirstMapHeDeliversAtLeastFiveTimesIn900Seconds) {
  Log::SetStderr(false);
  fs::path dir = fs::temp_directory_path() / ("pt-hireling-run-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  LaunchOptions o;
  o.scene = 1;
  o.headless = true;
  o.autopilot = true;
  o.seconds = 900;
  o.dt = 1.0f / 30.0f;  // the decisions and the trial are seconds long; two steps a frame do
  o.store = (dir / "s.db").string();
  {
    // Hired in an earlier run, as the hire spot stores it.
    SqliteProgressStore store(o.store);
    store.SetInt("Hireling", 1);
  }
  Game game(o);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  LogCapture log;
  SceneObject* hireling = game.GetRuntime().ActiveScene()->Find("Hireling", true);
  ASSERT_TRUE(hireling);
  hireling->SetActive(true);
  ASSERT_EQ(game.RunHeadless(), 0);
  EXPECT_GE(game.GetAutopilot()->HirelingDeliveries(), 5) << game.GetAutopilot()->Status();
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  fs::remove_all(dir);
  Log::SetStderr(true);
}

}  // namespace
}  // namespace pt
