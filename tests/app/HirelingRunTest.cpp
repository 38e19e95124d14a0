#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/tools/Autopilot.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/events/PlayEvents.h"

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

// At level 0 he walks at least 0.8 of the officer's base pace (2.5), with a catch in tow too:
// measured over each second in which he walked (more than half a metre) on the first map.
TEST_F(HirelingRun, AtLevelZeroHeWalksNearTheOfficersPaceFreeAndInTow) {
  SqliteProgressStore(o.store).SetInt("Hireling", 1);
  o.seconds = 0;
  Game game(o);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  Scene& scene = *game.GetRuntime().ActiveScene();
  SceneObject* hireling = scene.Find("Hireling", true);
  SceneObject* line = scene.Find("Criminals (Hireling)", true);
  ASSERT_TRUE(hireling && line);
  double walked[2] = {0, 0};  // metres: free, in tow
  int seconds[2] = {0, 0};
  Vec3 at = hireling->Position();
  bool towing = false;
  for (int s = 0; s < 600; ++s) {
    for (int f = 0; f < 30; ++f) game.Frame(o.dt);
    Vec3 now = hireling->Position();
    float d = Distance(Vec3{now.x, 0, now.z}, Vec3{at.x, 0, at.z});
    bool towingNow = line->ChildCount() > 0;
    // A second that began and ended with the same catch in tow, in which he walked.
    if (towing == towingNow && d > 0.5f) {
      walked[towing] += d;
      ++seconds[towing];
    }
    at = now;
    towing = towingNow;
  }
  ASSERT_GT(seconds[0], 30);
  ASSERT_GT(seconds[1], 30);
  EXPECT_GE(walked[0] / seconds[0], 0.8 * 2.5) << "free, over " << seconds[0] << " s";
  EXPECT_GE(walked[1] / seconds[1], 0.8 * 2.5) << "in tow, over " << seconds[1] << " s";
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

// A quarter hour with the bank open and the hireling hired, so that every count has something
// in it: the status line and the economy report tell what the record of play tells.
TEST_F(HirelingRun, TheStatusLineAndTheReportCountWhatTheRecordHolds) {
  {
    SqliteProgressStore store(o.store);
    for (const char* key : {"Land1", "Land2", "Hireling"}) store.SetInt(key, 1);
    store.SetInt("ZoomState", 2);
  }
  o.report = (dir / "report").string();
  Game game(o);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  ASSERT_EQ(game.RunHeadless(), 0);
  const PlayEvents& record = *PlayEvents::Of(game.GetRuntime());
  using K = PlayEventKind;
  std::string status = game.GetAutopilot()->Status();
  int arrests = -1, verdicts = -1, purchases = -1, bonus = -1, calls = -1, cleared = -1;
  ASSERT_EQ(std::sscanf(status.c_str() + status.find("arrests"),
                        "arrests %d  verdicts %d  purchases %d  bonus %d  calls %d  cleared %d",
                        &arrests, &verdicts, &purchases, &bonus, &calls, &cleared),
            6)
      << status;
  EXPECT_EQ(arrests, record.Total(K::Arrest));
  EXPECT_EQ(verdicts, record.Total(K::Verdict));
  EXPECT_EQ(purchases, record.Total(K::Purchase));
  EXPECT_EQ(bonus, record.Total(K::BonusCaught));
  EXPECT_EQ(calls, record.Total(K::CallTaken));
  EXPECT_EQ(cleared, record.Total(K::CallCleared));

  std::ifstream in(dir / "report" / "report.json");
  Json report = Json::parse(in);
  EXPECT_EQ(report["arrests"], record.Total(K::Arrest));
  EXPECT_EQ(report["convictions"].get<int>() + report["releases"].get<int>(),
            record.Total(K::Verdict));
  EXPECT_EQ(report["releases"], record.Total(K::Release));
  EXPECT_EQ(report["purchases"].size(), size_t(record.Total(K::Purchase)));
  EXPECT_EQ(report["emergencies"]["taken"], record.Total(K::CallTaken));
  EXPECT_EQ(report["emergencies"]["cleared"], record.Total(K::CallCleared));
  EXPECT_EQ(report["coins"], record.Total(K::CoinCollected));
  // Every count has something to count, the hireling's arrests among them.
  for (K kind : {K::Verdict, K::Purchase, K::BonusCaught, K::CallTaken, K::CallCleared})
    EXPECT_GT(record.Total(kind), 0) << int(kind) << "; " << status;
  EXPECT_GT(record.Flagged(K::Arrest), 0) << status;
  EXPECT_GT(record.Total(K::Arrest), record.Flagged(K::Arrest)) << status;
}

}  // namespace
}  // namespace pt
