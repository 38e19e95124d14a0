#include <gtest/gtest.h>

#include <filesystem>

#include "app/Game.h"
#include "app/tools/Autopilot.h"
#include "engine/core/Log.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

// The first map for a quarter hour with the autopilot as the officer, on a store of its own.
class HirelingRun : public testing::Test {
 protected:
  HirelingRun() {
    Log::SetStderr(false);
    dir = fs::temp_directory_path() / ("pt-hireling-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    o.scene = 1;
    o.headless = true;
    o.autopilot = true;
    o.seconds = 900;
    o.dt = 1.0f / 30.0f;  // the decisions and the trial are seconds long; two steps a frame do
    o.store = (dir / "s.db").string();
  }
  ~HirelingRun() override {
    fs::remove_all(dir);
    Log::SetStderr(true);
  }

  fs::path dir;
  LaunchOptions o;
};

// The hireling hired in an earlier run, as the hire spot stores it.
TEST_F(HirelingRun, OnTheFirstMapHeDeliversAtLeastFiveTimesIn900Seconds) {
  SqliteProgressStore(o.store).SetInt("Hireling", 1);
  Game game(o);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  LogCapture log;
  SceneObject* hireling = game.GetRuntime().ActiveScene()->Find("Hireling", true);
  ASSERT_TRUE(hireling);
  EXPECT_TRUE(hireling->ActiveSelf()) << "the scene brings a hired hireling in";
  ASSERT_EQ(game.RunHeadless(), 0);
  EXPECT_GE(game.GetAutopilot()->HirelingDeliveries(), 5) << game.GetAutopilot()->Status();
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

// With money to spare: after the areas the autopilot buys the upgrade spots and taps the shop's
// buttons, and the hireling it hires delivers.
TEST_F(HirelingRun, WithTheMoneyTheAutopilotBuysEveryUpgradeAndTheHireDelivers) {
  SqliteProgressStore(o.store).SetInt("Money", 100000);
  Game game(o);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  LogCapture log;
  ASSERT_EQ(game.RunHeadless(), 0);
  const Autopilot& pilot = *game.GetAutopilot();
  for (const char* key : {"Speed", "Handcuff", "Income", "Hireling"})
    EXPECT_GE(game.Store().GetInt(key, 0), 1) << key << "; " << pilot.Status();
  EXPECT_GE(pilot.HirelingDeliveries(), 5) << pilot.Status();
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

}  // namespace
}  // namespace pt
