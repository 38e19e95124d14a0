#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

// The officer and the hireling carry one solid collider: the game's install adds the rule, and a
// runtime with the engine alone knows nothing of those tags.
TEST(GameInstall, TheOfficerAndTheHirelingCarryOneSolidCollider) {
  struct Case {
    const char* objects;
    const char* fault;  // empty: loads
  } cases[] = {
      {R"([{"name": "A"}, {"name": "B", "children": [{"tag": "Player", "components": [
           {"type": "CharacterMover"}, {"type": "BoxCollider"}]}]}])",
       "bad.json: /objects/1/children/0: an object tagged \"Player\" carries 2 solid colliders; "
       "it must carry one"},
      {R"([{"tag": "Hireling", "components": [{"type": "CapsuleCollider"},
           {"type": "SphereCollider"}, {"type": "BoxCollider", "isTrigger": true}]}])",
       "bad.json: /objects/0: an object tagged \"Hireling\" carries 2 solid colliders"},
      {R"([{"tag": "Player", "components": [{"type": "CharacterMover"},
           {"type": "SphereCollider", "isTrigger": true}]}])",
       ""},
      {R"([{"tag": "Player"}, {"components": [{"type": "BoxCollider"},
           {"type": "BoxCollider"}]}])",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objects);
    Json file = Json::parse(std::string(R"({"objects": )") + c.objects + "}");
    Content content;
    std::string error;
    test::GameWorld game;
    EXPECT_EQ(content.BuildScene(game.runtime, 0, file, "bad.json", error) == nullptr,
              *c.fault != 0);
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    test::World engine;
    EXPECT_TRUE(content.BuildScene(engine.runtime, 0, file, "bad.json", error)) << error;
  }
}

}  // namespace
}  // namespace pt
