#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/render/Camera.h"
#include "tests/support/GameWorld.h"

namespace pt::test {

// A test's type that happens to take a name of the game's.
namespace other {
class Judge : public Component {
  PT_COMPONENT(Judge)
};
}  // namespace other

namespace {

// This program links the game, so only the install decides what a runtime knows.
TEST(Install, TheEngineAloneKnowsNoGameType) {
  World engine;
  GameWorld game;
  for (const char* name : {"Judge", "PlayerController", "Money", "HirelingMovement", "Rotate"}) {
    EXPECT_EQ(engine.runtime.Types().Find(name), nullptr) << name;
    EXPECT_NE(game.runtime.Types().Find(name), nullptr) << name;
  }
  // The game adds to the engine's types and takes none of their names.
  for (const auto& [name, type] : engine.runtime.Types().All())
    EXPECT_EQ(game.runtime.Types().Find(name), type) << name;
  EXPECT_GT(game.runtime.Types().All().size(), engine.runtime.Types().All().size() + 50);
}

TEST(Install, TheEngineAloneLoadsAnEngineSceneAndRefusesTheGamesComponents) {
  World engine;
  Content content;
  std::string error;
  auto yard = content.BuildScene(engine.runtime, 1, Json::parse(R"({"name": "Yard", "objects": [
      {"name": "Ground", "components": [{"type": "BoxCollider", "size": [10, 1, 10]},
                                        {"type": "MeshRenderer", "shape": "Box"}]},
      {"name": "Eye", "position": [0, 5, -5], "components": [{"type": "Camera"}]},
      {"name": "Sign", "components": [{"type": "Button", "onClick": [
          {"target": "Eye", "component": "AudioSource", "method": "Play"}]}]}]})"),
                                 "yard.json", error);
  ASSERT_TRUE(yard) << error;
  EXPECT_EQ(yard->Name(), "Yard");
  EXPECT_TRUE(FindByPath(yard->Roots(), "Eye")->GetComponent<Camera>());

  struct Case {
    const char* objects;
    const char* expected;
  } cases[] = {
      {R"([{"name": "Bench"}, {"name": "Judge", "components": [{"type": "Rigidbody"},
           {"type": "Judge"}]}])",
       "court.json: /objects/1/components/1/type: unknown component \"Judge\""},
      {R"([{"name": "Shop", "components": [{"type": "Button", "onClick": [
           {"target": "Shop", "component": "ShopButtonsHandler", "method": "UpgradeSpeed"}]}]}])",
       "court.json: /objects/0/components/0/onClick/0: no component type \"ShopButtonsHandler\""},
  };
  for (const Case& c : cases) {
    const Json file = Json::parse(std::string(R"({"objects": )") + c.objects + "}");
    error.clear();
    EXPECT_FALSE(content.BuildScene(engine.runtime, 1, file, "court.json", error));
    EXPECT_EQ(error, c.expected);
    // The same file is the game's own once the game is installed.
    GameWorld game;
    std::string gameError;
    EXPECT_TRUE(content.BuildScene(game.runtime, 1, file, "court.json", gameError)) << gameError;
  }
}

// Installing the game again is no fault; a second type under a taken name is one, logged, and the
// name stays with the first.
TEST(Install, ANameTakenByAnotherTypeIsLoggedAndKeptByTheFirst) {
  GameWorld game;
  const TypeInfo* judge = game.runtime.Types().Find("Judge");
  InstallGame(game.runtime);
  EXPECT_EQ(game.log.CountLevel(LogLevel::Error), 0);
  game.runtime.Types().Add<other::Judge>();
  EXPECT_TRUE(game.log.Contains("component type registered twice: Judge"));
  EXPECT_EQ(game.runtime.Types().Find("Judge"), judge);
}

}  // namespace
}  // namespace pt::test
