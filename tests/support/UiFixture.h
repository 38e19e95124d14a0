#pragma once
// A test world with the runtime's input and interface services at hand, and helpers to build a
// scene with a screen canvas in code or from content JSON, and to lay out elements.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/World.h"

namespace pt::uitest {

// An element: an object with a RectTransform under parent, anchored at the bottom left so
// that its anchored position is in canvas units from the canvas's bottom-left corner.
RectTransform& AddElement(Scene& scene, const std::string& name, SceneObject& parent, Vec2 position,
                          Vec2 size);
Image& AddImage(Scene& scene, const std::string& name, SceneObject& parent, Vec2 position,
                Vec2 size);

class UiTest : public testing::Test {
 protected:
  // install: as World's (the game's tests pass InstallGame).
  explicit UiTest(void (*install)(Runtime&) = nullptr) : world(install) {}
  // Builds a scene with one screen canvas at scale 1 (named "Canvas") and runs build on it.
  void Load(const std::function<void(Scene&, SceneObject& canvas)>& build);
  // Loads a scene file given as JSON (named "test.json" in errors) and makes it the running
  // scene; the loader's error, or empty.
  std::string LoadContent(const std::string& json);
  UiSystem& Ui() { return *world.scene().FindService<UiSystem>(); }
  TouchDevice& Touch() { return services.input.Touch(); }
  SceneObject& Object(const std::string& path) { return *FindByPath(world.scene().Roots(), path); }

  // The runtime's interface services, by the names the tests use.
  struct Services {
    InputSystem& input;
    Screen& screen;
    GuiRecorder& gui;
  };

  test::World world;
  Services services{world.runtime.Get<InputSystem>(), world.runtime.Get<Screen>(),
                    world.runtime.Get<GuiRecorder>()};
  Content content;
};

}  // namespace pt::uitest
