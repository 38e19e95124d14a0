/*
 * Checks how the game starts and keeps its state: the loader's choice of scene, the flags
 * published when a gameplay scene loads, haptic signals, the keys a restart deletes and the
 * analytics events around pause and quit. Tests build a small scene, step the world and read back
 * the scene index, the store, the platform's recorded calls or the analytics file. Several flags
 * are static members of GameManager, so they belong to the process and not to a scene. The last
 * test covers small scene behaviours that turn, hold an angle or destroy their object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/behaviours/Rotate.h"
#include "game/behaviours/WaitAndDestroy.h"
#include "game/haptics/Vibration.h"
#include "game/hud/EmojiPositioner.h"

#include "game/publisher/PublisherServices.h"
#include "game/state/GameManager.h"
#include "game/state/ProgressKeys.h"
#include "game/state/WaitAndStart.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

class GameState : public testing::Test {
 protected:
  // The process id and the test name keep tests that run side by side out of each other's file. A
  // leftover file is removed because Events reads everything it finds.
  void SetUp() override {
    analytics = fs::temp_directory_path() /
                ("pt-analytics-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
    fs::remove(analytics);
    // Indices 0 to 7 get an empty scene, so a load of any of them can be told by its build index
    // alone.
    for (int i = 0; i < 8; ++i) world.SetBuilder(i, [](Scene&) {});
  }
  void TearDown() override { fs::remove(analytics); }
  // The interval is left at its default, which the tests below expect to be 90 unless the loader
  // changes it.
  PublisherServices& Publish(const std::string& sample = "") {
    PublisherSettings s;
    s.sample = sample;
    s.analyticsPath = analytics.string();
    return world.runtime.Emplace<PublisherServices>(world.runtime, world.store, world.platform, s);
  }
  // The events of the analytics file, in order.
  std::vector<std::string> Events() {
    // One JSON object per line, kept in file order. A missing file gives an empty list, and a line
    // that does not parse throws and so fails the test.
    std::vector<std::string> out;
    std::ifstream in(analytics);
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line)["event"]);
    return out;
  }
  // The set function runs inside the scene builder, right after the component is added. The flags
  // are published later in the same load, so values set there are the ones that count.
  Scene& LoadGameplay(std::function<void(GameManager&)> set = {}) {
    return world.Load(
        [set](Scene& s) {
          GameManager& gm = s.CreateObject("GameManager").AddComponent<GameManager>();
          if (set) set(gm);
        },
        1);
  }

  test::GameWorld world;
  fs::path analytics;
};

TEST_F(GameState, TheLoaderDecidesOnTheFourthFrameInSampleOrder) {
  // MoreAds keeps scene 1 and shortens the interval instead. An unknown sample is treated like no
  // sample and also logs the control group line.
  struct Case {
    std::string sample;
    int scene;
    float interval;
    bool controlLine;
  } cases[] = {
      {"LongTutorial", 2, 90, false}, {"Rewarded", 3, 90, false},
      {"MoreAds", 1, 25, false},      {"", 1, 90, true},
      {"Something", 1, 90, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    PublisherServices& ads = Publish(c.sample);
    // Lines logged in earlier rounds must not count in this one.
    world.log.Clear();
    world.Load([](Scene& s) { s.CreateObject("Loader").AddComponent<WaitAndStart>(); }, 0);
    world.Step(3);
    EXPECT_EQ(world.scene().BuildIndex(), 0);
    world.Step(1);
    EXPECT_EQ(world.scene().BuildIndex(), c.scene);
    EXPECT_EQ(ads.InterstitialInterval(), c.interval);
    EXPECT_EQ(world.log.Count("control group"), c.controlLine ? 1 : 0);
  }
}

TEST_F(GameState, TestScenesMapsNumbersToBuildIndices) {
  // In the rows tried, 0, 1 and 5 load the scene one higher, 6 loads scene 1 with the short
  // interval, and 7 loads scene 7. Numbers outside that range leave scene and interval alone.
  struct Case {
    int i;
    int scene;  // -1: nothing happens
    float interval;
  } cases[] = {{0, 1, 90}, {1, 2, 90},  {5, 6, 90},  {6, 1, 25},
               {7, 7, 90}, {8, -1, 90}, {-1, -1, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.i);
    PublisherServices& ads = Publish();
    world.Load([](Scene& s) { s.CreateObject("Loader").AddComponent<WaitAndStart>(); }, 0);
    // The load is only requested here: the old scene is still current on the next line, where its
    // component is found again, and the step performs the change.
    world.scene().FindFirst<WaitAndStart>()->TestScenes(c.i);
    world.scene().FindFirst<WaitAndStart>()->SetEnabled(false);  // keep its own decision out
    world.Step(1);
    EXPECT_EQ(world.scene().BuildIndex(), c.scene < 0 ? 0 : c.scene);
    EXPECT_EQ(ads.InterstitialInterval(), c.interval);
  }
}

TEST_F(GameState, CreationPublishesTheFlags) {
  // The whole model string has to match, letter case included: another last digit or a lower-case
  // maker gives false.
  struct Case {
    std::string model;
    bool safe;
  } cases[] = {{"OnePlus ONEPLUS A6000", true},
               {"OnePlus ONEPLUS A6001", false},
               {"oneplus ONEPLUS A6000", false},
               {"Pixel 7", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // The flag is never cleared by a load, so without this reset the first row would decide all
    // the others.
    GameManager::safeVibrateOn = false;
    world.platform.SetDeviceModel(c.model);
    // Haptics support is set to the opposite of the safe flag, so publishing one in place of the
    // other would show.
    world.platform.SetHapticsSupported(!c.safe);
    world.store.SetInt(ProgressKeys::kIncome, 3);
    LoadGameplay([](GameManager& gm) {
      gm.hancuffOn = true;
      gm.isCostumeChange = true;
    });
    EXPECT_EQ(GameManager::safeVibrateOn, c.safe);
    EXPECT_EQ(GameManager::hapticsSupported, !c.safe);
    EXPECT_EQ(GameManager::moneyLevel, 3);
    EXPECT_TRUE(GameManager::isHandcuffsOn);
    EXPECT_TRUE(GameManager::costumeChange);
    EXPECT_EQ(world.platform.TargetFrameRate(), 60);
    EXPECT_EQ(world.platform.VSync(), 0);
  }
  // Once set, the safe-vibrate flag stays for the process.
  world.platform.SetDeviceModel("OnePlus ONEPLUS A6000");
  // The first load raises the flag and the second, on a device outside the rule, must leave it
  // raised.
  LoadGameplay();
  world.platform.SetDeviceModel("Pixel 7");
  LoadGameplay();
  EXPECT_TRUE(GameManager::safeVibrateOn);
}

TEST_F(GameState, TheHandcuffSignalFollowsTheDeviceRule) {
  // Drops calls recorded before the test. The list below is compared whole and in order: five
  // signals leave three platform calls, so at least two of them reach the platform in no form.
  world.platform.Clear();
  Feedback::HandcuffJoined(world.runtime);
  GameManager::safeVibrateOn = true;
  Feedback::HandcuffJoined(world.runtime);
  GameManager::hapticsSupported = false;
  Feedback::HeavyImpact(world.runtime);
  Feedback::MediumImpact(world.runtime);
  Feedback::DeviceVibration(world.runtime);
  EXPECT_EQ(world.platform.Calls(),
            (std::vector<PlatformCall>{{PlatformChannel::VibratorPulse, 50},
                                       {PlatformChannel::DeviceVibration, 0},
                                       {PlatformChannel::DeviceVibration, 0}}));
}

TEST_F(GameState, RestartDeletesExactlyNineKeys) {
  const char* kept[] = {"Income",        "ZoomState",        "Handcuff", "Hireling",
                        "HirelingSpeed", "HirelingCapacity", "Shop0",    "Judge4"};
  // Deleted and kept keys get different values, and the fallback of 0 below tells a kept 7 from a
  // key that is gone.
  for (const char* k : ProgressKeys::kRestartDeletes) world.store.SetInt(k, 5);
  for (const char* k : kept) world.store.SetInt(k, 7);
  Publish();
  LoadGameplay();
  world.Step();
  world.scene().FindFirst<GameManager>()->Restart();
  world.Step();
  EXPECT_EQ(world.scene().BuildIndex(), 0);
  for (const char* k : ProgressKeys::kRestartDeletes) EXPECT_FALSE(world.store.HasKey(k)) << k;
  for (const char* k : kept) EXPECT_EQ(world.store.GetInt(k, 0), 7) << k;
}

TEST_F(GameState, StartAndFinishEventsAlternate) {
  // A pause already finishes the game, so a quit after it adds no second finish. A resume starts a
  // new one, which the quit then finishes.
  struct Case {
    std::vector<char> actions;  // p pause, r resume, q quit
    std::vector<std::string> events;
  } cases[] = {
      {{'p', 'q'}, {"OnGameStarted", "OnGameFinished"}},
      {{'p', 'r', 'q'}, {"OnGameStarted", "OnGameFinished", "OnGameStarted", "OnGameFinished"}},
      {{'q'}, {"OnGameStarted", "OnGameFinished"}},
  };
  for (const Case& c : cases) {
    // Each case has its own world and starts from no file, so Events holds the lines of that case
    // alone.
    fs::remove(analytics);
    test::GameWorld w;
    PublisherSettings s;
    s.analyticsPath = analytics.string();
    w.runtime.Emplace<PublisherServices>(w.runtime, w.store, w.platform, s);
    w.Load([](Scene& sc) { sc.CreateObject("GameManager").AddComponent<GameManager>(); });
    w.Step();
    for (char a : c.actions) {
      if (a == 'p') w.runtime.Pause();
      if (a == 'r') w.runtime.Resume();
      if (a == 'q') w.runtime.Quit();
    }
    EXPECT_EQ(Events(), c.events);
    w.runtime.UnloadScene();
  }
}

TEST_F(GameState, SceneUtilitiesSpinDestroyAndHoldTheirPose) {
  world.Load([](Scene& s) {
    Rotate& r = s.CreateObject("Spinner").AddComponent<Rotate>();
    // 90 degrees times a speed of 2 gives 180 degrees a second.
    r.eulerAngles = {0, 90, 0};
    r.speed = 2;
    SceneObject& turner = s.CreateObject("Turner");
    SceneObject& bubble = s.CreateObject("Bubble", &turner);
    // The child must keep this angle while its parent turns at 30 degrees a second.
    bubble.AddComponent<EmojiPositioner>().eulerAngler = {0, 45, 0};
    Rotate& tr = turner.AddComponent<Rotate>();
    tr.eulerAngles = {0, 30, 0};
    tr.speed = 1;
    s.CreateObject("Puff").AddComponent<WaitAndDestroy>();
  });
  // The handle turns false once its object is destroyed, so it can be tested after the object is
  // gone.
  Ref<SceneObject> puff(world.scene().Find("Puff"));
  world.Step(2, 0.25f);  // half a second: a quarter turn at 180 degrees a second
  EXPECT_NEAR(world.scene().Find("Spinner")->EulerAngles().y, 90, 0.05);
  // Five frames make 1.25 s, still short of the 1.5 s at which the object goes.
  world.Step(3, 0.25f);
  EXPECT_TRUE(puff);
  world.Step(1, 0.25f);  // 1.5 s after its enable
  EXPECT_FALSE(puff);
  EXPECT_NEAR(world.scene().Find("Bubble")->EulerAngles().y, 45, 0.05);
}

}  // namespace
}  // namespace pt
