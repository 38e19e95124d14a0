#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "game/setup/GameSounds.h"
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

// The game's sounds are the runtime's clips once the game is installed, each audible,
// bounded, the same at every make and quiet at its end; the engine alone has none.
TEST(GameInstall, AddsTheGameSoundsToTheClips) {
  test::GameWorld game;
  const ClipRecipes& recipes = game.runtime.Get<ClipRecipes>();
  EXPECT_EQ(recipes.Names(),
            (std::vector<std::string_view>{"Hit", "Angry", "Coin", "Purchase", "Cheer", "Fill",
                                           "Reveal", "Knock", "Alarm", "Tap"}));
  for (std::string_view name : recipes.Names()) {
    SCOPED_TRACE(name);
    const AudioClip* clip = game.runtime.GetResources().Get<AudioClip>(kClipKind, name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(clip->sampleRate, kClipSampleRate);
    EXPECT_GT(clip->Duration(), 0.1f);
    EXPECT_LT(clip->Duration(), 2.0f);
    double energy = 0;
    float peak = 0;
    for (float v : clip->samples) {
      ASSERT_TRUE(std::isfinite(v));
      energy += double{v} * v;
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(std::sqrt(energy / clip->samples.size()), 0.02);
    EXPECT_LT(std::fabs(clip->samples.back()), 1e-3f);  // no click when it stops
    EXPECT_EQ(GameSound(name)->samples, clip->samples);
  }
  EXPECT_FALSE(GameSound("Explosion"));
  test::World engine;
  EXPECT_TRUE(engine.runtime.Get<ClipRecipes>().Names().empty());
}

}  // namespace
}  // namespace pt
