/*
 * Runs the game headless on the first map and works its shop panel with simulated touches, then
 * checks the progress store, the officer's position and whether the panel shows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/store/SqliteProgressStore.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/ShopButtonsHandler.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

// The first map's shop as a finger uses it: the officer stands in the zone, taps a buy button
// on the grown panel, then the exit button.
TEST(ShopPanel, ATapOnABuyButtonBuysWithoutMovingTheOfficerAndExitCloses) {
  Log::SetStderr(false);
  fs::path dir = fs::temp_directory_path() / ("pt-shop-panel-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  LaunchOptions o;
  o.scene = 1;
  o.headless = true;
  o.store = (dir / "s.db").string();
  // The balance has to be in the file before a Game is built on the same path; this temporary
  // store is gone by the end of the statement.
  SqliteProgressStore(o.store).SetInt("Money", 10000);
  {
    // The inner scope destroys the game before the folder holding its store is removed.
    Game game(o);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    LogCapture log;
    Scene& scene = *game.GetRuntime().ActiveScene();
    SceneObject* panel = scene.Find("Shop Panel", true);
    SceneObject* zone = scene.Find("Shop");
    SceneObject* officer = scene.FindWithTag("Player");
    ASSERT_TRUE(panel && zone && officer);
    const float dt = 1.0f / 60.0f;
    game.Frame(dt);
    EXPECT_FALSE(panel->ActiveSelf()) << "closed at the start";
    officer->SetPosition(zone->Position() + Vec3{0, 1.02f, 0});
    // 90 frames of 1/60 s give 1.5 s for the panel to open and grow before a button's place on
    // screen is read.
    for (int f = 0; f < 90; ++f) game.Frame(dt);
    ASSERT_TRUE(panel->ActiveSelf());

    // Reads the button's place at each tap, holds the finger down for one frame so that a frame
    // sees the press, then runs half a second for the effect to settle.
    auto tap = [&](const char* button) {
      SceneObject* b = panel->FindChild(button);
      ASSERT_TRUE(b) << button;
      Vec2 at = b->GetComponent<RectTransform>()->ScreenRect().Center();
      game.Input().Touch().Down(at);
      game.Frame(dt);
      game.Input().Touch().Up(at);
      for (int f = 0; f < 30; ++f) game.Frame(dt);
    };
    Vec3 standing = officer->Position();
    tap("Row 0/Buy");
    EXPECT_EQ(game.Store().GetInt("Speed", 0), 1);
    const auto* shop = panel->GetComponent<ShopButtonsHandler>();
    ASSERT_TRUE(shop && !shop->cost.empty());
    // Checked before the second tap, so the balance differs from 10000 by the first price alone.
    EXPECT_EQ(game.Store().GetInt("Money", 0), 10000 - shop->cost[0]);
    EXPECT_LT(Distance(officer->Position(), standing), 0.01f) << "the stick took no part";
    EXPECT_TRUE(panel->FindChild("Row 0/Pip 0/Lit")->ActiveSelf());
    tap("Row 1/Buy");
    EXPECT_EQ(game.Store().GetInt("Income", 0), 1);
    tap("Exit");
    for (int f = 0; f < 60; ++f) game.Frame(dt);
    EXPECT_FALSE(panel->ActiveSelf()) << "closed while he stands in the zone";
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  }
  fs::remove_all(dir);
  Log::SetStderr(true);
}

}  // namespace
}  // namespace pt
