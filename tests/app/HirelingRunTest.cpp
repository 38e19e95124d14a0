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
