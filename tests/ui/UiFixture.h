#pragma once
// A test world with the input and interface services installed, a screen-space canvas, and
// helpers to lay out elements, load fields from JSON and feed the touch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceServices.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/World.h"

namespace pt::uitest {

// Resolves object paths ("Canvas/Panel") from the scene's roots; nothing else.
class SceneLoadContext : public LoadContext {
 public:
  explicit SceneLoadContext(Scene& scene) : scene_(scene) {}
  SceneObject* ResolveObject(std::string_view path, std::string& error) override;
  Template ResolveTemplate(std::string_view name, std::string& error) override;
  const void* ResolveResource(std::string_view, std::string_view, std::string& error) override;

 private:
  Scene& scene_;
};

class NameDumpContext : public DumpContext {
 public:
  std::string PathOf(const SceneObject& object) const override { return object.Name(); }
};

// Loads one field of a component from JSON; the error, or empty.
std::string LoadField(Component& c, const char* field, const Json& value, Scene& scene);

// Every reflected field of c, as the state dump writes them.
Json DumpFields(const Component& c);

// An element: an object with a RectTransform under parent, anchored at the bottom left so
// that its anchored position is in canvas units from the canvas's bottom-left corner.
RectTransform& AddElement(Scene& scene, const std::string& name, SceneObject& parent, Vec2 position,
                          Vec2 size);
Image& AddImage(Scene& scene, const std::string& name, SceneObject& parent, Vec2 position,
                Vec2 size);

class UiTest : public testing::Test {
 protected:
  UiTest() { services.Install(world.runtime); }
  // Builds a scene with one screen canvas at scale 1 (named "Canvas") and runs build on it.
  void Load(const std::function<void(Scene&, SceneObject& canvas)>& build);
  UiSystem& Ui() { return *world.scene().FindService<UiSystem>(); }
  TouchDevice& Touch() { return services.input.Touch(); }

  test::World world;
  InterfaceServices services;
};

}  // namespace pt::uitest
