#pragma once
// A test world on the game's own content (the game installed): its layers, materials and templates,
// with scenes built in code around them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "tests/support/GameWorld.h"

namespace pt::test {

// A test world on the game's content with its own scenes: the build list loads by index.
class ContentScenes {
 public:
  ContentScenes() {
    std::string error;
    EXPECT_TRUE(content.Open(PT_SOURCE_DIR "/content", error)) << error;
    content.Install(world.runtime);
  }

  Content content;  // outlives the runtime that calls back into it
  GameWorld world;
};

// A test world on the game's content whose one scene each test builds in code.
class ContentWorld : public ContentScenes {
 public:
  ContentWorld() {
    world.runtime.SetSceneFactory([this](Runtime& rt, int index) {
      auto scene = std::make_unique<Scene>(rt, index, "Test");
      if (build_) build_(*scene);
      return scene;
    });
  }
  // A template of the content by name; fails the test if it doesn't load.
  Template Get(const std::string& name) {
    std::string error;
    Template t = world.runtime.FindTemplate(name, error);
    EXPECT_TRUE(t) << error;
    return t;
  }
  Scene& Load(std::function<void(Scene&)> build) {
    build_ = std::move(build);
    world.runtime.LoadSceneNow(1);
    return world.scene();
  }
  Scene& scene() { return world.scene(); }

 private:
  std::function<void(Scene&)> build_;
};

}  // namespace pt::test
