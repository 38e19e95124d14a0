/*
 * Checks the event log against a real file in a temporary directory, and the settings switches
 * against an in-memory store and a recording platform. The log tests share one path: they write
 * through PublisherServices or AnalyticsLog, then read the file back as JSON, one object a line.
 * Two of them leave a file that may end in half a line, through a kill or by hand, and expect
 * reopening to repair it. The popup test closes one popup and builds another over the same store,
 * so that the stored values carry the choices across.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/RecordingPlatform.h"
#include "engine/store/SqliteProgressStore.h"
#include "game/publisher/AnalyticsLog.h"
#include "game/publisher/PublisherServices.h"
#include "game/publisher/SettingsPopup.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Sigkill.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

class AnalyticsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pt-analytics-XXXXXX";
    // mkdtemp fills in the X characters in place, so the pattern must be a writable array, not a
    // pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    path = dir / "analytics.jsonl";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Every line of the file, each of which must be a JSON object.
  std::vector<nlohmann::json> Lines() {
    std::ifstream in(path);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) {
      // With exceptions turned off, bad input gives a discarded value. That is not an object, so a
      // torn line fails the check below with its text and does not throw.
      auto json = nlohmann::json::parse(line, nullptr, false);
      EXPECT_TRUE(json.is_object()) << "not a JSON object: " << line;
      out.push_back(json);
    }
    return out;
  }

  fs::path dir;
  fs::path path;
};

TEST_F(AnalyticsFile, StartAndFinishAreAppendedAsJsonLines) {
  test::GameWorld world;
  SqliteProgressStore store(":memory:");
  RecordingPlatform platform;
  // Two services in turn write two events each to the same path. A log that truncated on opening
  // would leave 2 lines, not 4.
  for (int run = 0; run < 2; ++run) {
    PublisherSettings settings;
    settings.analyticsPath = path.string();
    PublisherServices services(world.runtime, store, platform, settings);
    services.OnGameStarted(1);
    services.OnGameFinished(true, 0);
  }
  std::vector<nlohmann::json> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);  // the second run appends
  EXPECT_EQ(lines[0]["event"], "OnGameStarted");
  EXPECT_EQ(lines[0]["arguments"], nlohmann::json({{"level", 1}}));
  EXPECT_EQ(lines[1]["event"], "OnGameFinished");
  EXPECT_EQ(lines[1]["arguments"], nlohmann::json({{"levelComplete", true}, {"score", 0.0}}));
  std::string time = lines[1]["time"];
  EXPECT_EQ(time.size(), std::string("2025-01-31T12:00:00.000Z").size()) << time;
  EXPECT_EQ(time.back(), 'Z');
  EXPECT_EQ(AnalyticsPathBeside("/data/patrol-town/progress.db"),
            "/data/patrol-town/analytics.jsonl");
}

TEST_F(AnalyticsFile, ValidLinesAfterSigkill) {
  int last = test::RunUntilKilled(300, [&](int i) {
    static AnalyticsLog* log = new AnalyticsLog(path.string());  // the child's own, never closed
    // The padding runs from 0 to 699 characters, so that the kill can land in lines of very
    // different lengths.
    log->Append("OnGameStarted", {{"level", i}, {"padding", std::string(size_t(i % 700), 'x')}});
  });
  ASSERT_GE(last, 300);

  { AnalyticsLog reopened(path.string()); }  // cuts a line the kill may have torn
  std::vector<nlohmann::json> lines = Lines();
  // A longer file is accepted, as a line may be complete on disk without being counted in last. A
  // shorter one would mean a lost event.
  ASSERT_GE(int(lines.size()), last);
  for (int i = 0; i < last; ++i) EXPECT_EQ(lines[i]["arguments"]["level"], i + 1);
}

TEST_F(AnalyticsFile, TornLastLineIsCutBeforeAppending) {
  std::ofstream(path) << R"({"event":"OnGameStarted"})"
                      << "\n"
                      << R"({"event":"OnGameFin)";
  LogCapture log;
  AnalyticsLog analytics(path.string());
  analytics.Append("OnGameFinished", {{"levelComplete", true}, {"score", 0}});
  // The capture is set up before the log is opened, so it sees the warning whether opening or
  // appending gives it.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
  std::vector<nlohmann::json> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "OnGameStarted");
  EXPECT_EQ(lines[1]["event"], "OnGameFinished");
}

TEST(SettingsPopup, SwitchesPersistAndSilenceTheirOutputs) {
  SqliteProgressStore store(":memory:");
  RecordingPlatform platform;
  std::vector<bool> sound;
  {
    SettingsPopup popup(store, platform);
    EXPECT_FALSE(popup.IsVisible());
    popup.Show();
    EXPECT_TRUE(popup.IsVisible());
    EXPECT_TRUE(popup.SoundOn());
    EXPECT_TRUE(popup.VibrationOn());
    popup.SetSoundSwitch([&](bool on) { sound.push_back(on); });
    popup.SetSoundOn(false);
    popup.SetVibrationOn(false);
    popup.Close();
    EXPECT_FALSE(popup.IsVisible());
  }
  // The leading true comes from handing over the switch, which is called with the current state;
  // the false comes from SetSoundOn.
  EXPECT_EQ(sound, (std::vector<bool>{true, false}));
  // The fallback 1 differs from the expected 0, so a key that was never written fails here.
  EXPECT_EQ(store.GetInt(SettingsPopup::kSoundKey, 1), 0);
  EXPECT_EQ(store.GetInt(SettingsPopup::kVibrationKey, 1), 0);

  // The next launch reads them back; the game's calls still arrive, silenced.
  RecordingPlatform nextLaunch;
  SettingsPopup popup(store, nextLaunch);
  EXPECT_FALSE(popup.SoundOn());
  EXPECT_FALSE(popup.VibrationOn());
  nextLaunch.Vibrate();
  popup.SetVibrationOn(true);
  nextLaunch.HapticHeavy();
  // The last field marks a silenced call: true for the one made while vibration was off, false for
  // the one after it was turned on.
  EXPECT_EQ(nextLaunch.FeedbackCalls(),
            (std::vector<PlatformCall>{{PlatformChannel::DeviceVibration, 0, true},
                                       {PlatformChannel::HapticHeavy, 0, false}}));
}

}  // namespace
}  // namespace pt
