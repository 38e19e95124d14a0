#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include "app/Game.h"
#include "app/tools/Report.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/store/SqliteProgressStore.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

class ReportRun : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pt-report-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the program headless on the first map with the autopilot; its exit status.
  int Play(const std::string& more) {
    std::string cmd = std::string(PT_PROGRAM_LAUNCHER " " PT_BINARY_DIR) +
                      "/patrol-town --headless --content " PT_SOURCE_DIR
                      "/content --scene 1 --autopilot --store " +
                      (dir / "s.db").string() + " " + more + " 2>" + (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir;
};

// A minute of play from a fresh store and from one with money to spend: the report says what
// the officer caught and earned, what was bought when and for how much, and where the money went.
TEST_F(ReportRun, AMinuteOfPlayWritesTheEconomyAndItsPlot) {
  for (int start : {0, 100000}) {
    SCOPED_TRACE(start);
    fs::remove_all(dir);
    fs::create_directories(dir);
    SqliteProgressStore(dir.string() + "/s.db").SetInt("Money", start);
    fs::path out = dir / "new" / "r";  // made by the run
    ASSERT_EQ(Play("--seconds 60 --seed 3 --report " + out.string()), 0);

    std::ifstream in(out / "report.json");
    Json report = Json::parse(in);
    EXPECT_EQ(report["scene"], 1);
    EXPECT_EQ(report["seed"], 3);
    double seconds = report["seconds"];
    EXPECT_GT(seconds, 40);
    EXPECT_LE(seconds, 60);
    const Json& balance = report["balance"];
    ASSERT_EQ(balance.size(), size_t(seconds) + 1) << "one sample a second, from 0";
    EXPECT_EQ(balance[0], start);
    for (const Json& b : balance) EXPECT_GE(b.get<int>(), 0);

    // Every area of the map is listed with its price; each bought one with its time.
    const Json& areas = report["areas"];
    ASSERT_FALSE(areas.empty());
    const Json& purchases = report["purchases"];
    double before = 0;
    int spent = 0, areasBought = 0;
    for (const Json& p : purchases) {
      SCOPED_TRACE(p.dump());
      double t = p["t"];
      EXPECT_GE(t, before);
      EXPECT_LE(t, seconds);
      before = t;
      EXPECT_FALSE(p["rewarded"].get<bool>());
      spent += p["price"].get<int>();
      // Upgrades are bought under their level's key; an area under its own, once.
      auto area = std::find_if(areas.begin(), areas.end(),
                               [&](const Json& a) { return a["key"] == p["key"]; });
      if (area == areas.end()) continue;
      ++areasBought;
      EXPECT_EQ((*area)["price"], p["price"]);
      EXPECT_EQ((*area)["t"], p["t"]);
      EXPECT_FALSE((*area)["boughtBefore"].get<bool>());
    }
    for (const Json& a : areas) {
      if (a["t"].is_null()) {
        EXPECT_TRUE(std::none_of(purchases.begin(), purchases.end(), [&](const Json& p) {
          return p["key"] == a["key"];
        })) << a;
      }
    }
    // Only purchases take money: what is left is the start, plus every rise, less the prices.
    EXPECT_EQ(SqliteProgressStore(dir.string() + "/s.db").GetInt("Money", 0),
              start + report["income"].get<int>() - spent);
    EXPECT_LE(report["convictions"].get<int>() + report["releases"].get<int>(),
              report["arrests"].get<int>());
    EXPECT_GE(report["emergencies"]["taken"].get<int>(),
              report["emergencies"]["cleared"].get<int>());
    if (start == 0) {
      // The first minute is spent catching criminals and taking them to the judge.
      for (const char* count : {"arrests", "convictions", "coins", "income"})
        EXPECT_GT(report[count].get<int>(), 0) << count;
      EXPECT_EQ(report["coins"].get<int>() > 0, report["income"].get<int>() > 0);
    } else {
      EXPECT_GE(areasBought, 1);
      // The camera reveals them all at once: the balance is past every threshold.
      EXPECT_EQ(report["unlocks"].size(), areas.size());
      EXPECT_LT(report["unlocks"][0]["t"].get<double>(), 1.0);
    }

    int w = 0, h = 0, channels = 0;
    unsigned char* png = stbi_load((out / "balance.png").c_str(), &w, &h, &channels, 3);
    ASSERT_NE(png, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, Report::kPlotWidth);
    EXPECT_EQ(h, Report::kPlotHeight);
    // The balance line and a marker for each purchase are drawn in their colours.
    int line = 0, markers = 0;
    for (int i = 0; i < w * h; ++i) {
      const unsigned char* p = png + 3 * i;
      line += p[0] == 30 && p[1] == 90 && p[2] == 200;
      markers += p[0] == 200 && p[1] == 40 && p[2] == 40;
    }
    stbi_image_free(png);
    EXPECT_GT(line, 500);
    EXPECT_GT(markers, 50 * int(purchases.size()));
    // Nothing is left under a temporary name.
    for (const auto& entry : fs::directory_iterator(out))
      EXPECT_TRUE(entry.path().filename() == "report.json" ||
                  entry.path().filename() == "balance.png")
          << entry.path();
  }
}

// The folder is checked before anything runs: one line and exit 2, and an earlier report is not
// left to pass for this run's.
TEST_F(ReportRun, AFolderThatCannotTakeTheReportStopsTheRunFirst) {
  std::ofstream(dir / "file") << "x";
  fs::create_directories(dir / "taken" / "report.json");
  fs::create_directories(dir / "old");
  std::ofstream(dir / "old" / "report.json") << "{}";
  struct Case {
    std::string args;
    std::string expected;
  } cases[] = {
      {"--frames 1 --report " + (dir / "file").string(), "can't make the report folder"},
      {"--frames 1 --report " + (dir / "file" / "r").string(), "can't make the report folder"},
      {"--frames 1 --report " + (dir / "taken").string(), "report.json: is a folder"},
      {"--frames 1 --report \"\"", "--report takes a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Play(c.args), 2);
    std::ifstream err(dir / "err.txt");
    std::stringstream s;
    s << err.rdbuf();
    EXPECT_NE(s.str().find(c.expected), std::string::npos) << s.str();
  }
  std::string cmd = std::string(PT_PROGRAM_LAUNCHER " " PT_BINARY_DIR) +
                    "/patrol-town --headless --scene 1 --frames 1 --report " + dir.string() +
                    " 2>/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2) << "no counts without the autopilot";
  // A launch refused for its content touches nothing: the old report is still there.
  EXPECT_EQ(Play("--frames 1 --report " + (dir / "old").string() + " --content " +
                 (dir / "none").string()),
            2);
  EXPECT_TRUE(fs::exists(dir / "old" / "report.json"));
}

// What the report holds comes from the record of play: a purchase line in the log is only a line.
TEST_F(ReportRun, ALineInTheLogIsNoPurchase) {
  LaunchOptions o;
  o.scene = 1;
  o.headless = true;
  o.autopilot = true;
  o.seconds = 3;
  o.content = PT_SOURCE_DIR "/content";
  o.store = (dir / "s.db").string();
  o.report = (dir / "r").string();
  Log::SetStderr(false);
  {
    Game game(o);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    for (int frame = 0; !game.Finished(); ++frame) {
      game.Frame(o.dt);
      if (frame == 30) Log::Info("t 0.5 s  bought Land1 for 150");
    }
    game.Finish();
  }
  Log::SetStderr(true);
  std::ifstream in(dir / "r" / "report.json");
  Json report = Json::parse(in);
  EXPECT_TRUE(report["purchases"].empty()) << report["purchases"];
  for (const Json& area : report["areas"]) EXPECT_TRUE(area["t"].is_null()) << area;
}

}  // namespace
}  // namespace pt
