/*
 * Builds scenes for interface tests in two ways. Load runs a lambda on a new canvas through the
 * world's builders, while LoadContent builds the scene from JSON first and then installs a factory
 * that hands it over. That factory takes the place of the one that consults the world's builders.
 */
#include "tests/support/UiFixture.h"

#include <nlohmann/json.hpp>

namespace pt::uitest {

RectTransform& AddElement(Scene& scene, const std::string& name, SceneObject& parent, Vec2 position,
                          Vec2 size) {
  SceneObject& o = scene.CreateObject(name, &parent);
  RectTransform& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

Image& AddImage(Scene& scene, const std::string& name, SceneObject& parent, Vec2 position,
                Vec2 size) {
  return AddElement(scene, name, parent, position, size).Object().AddComponent<Image>();
}

void UiTest::Load(const std::function<void(Scene&, SceneObject& canvas)>& build) {
  world.Load([&](Scene& s) {
    SceneObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    build(s, canvas);
  });
}

std::string UiTest::LoadContent(const std::string& json) {
  std::string error;
  std::unique_ptr<Scene> scene =
      content.BuildScene(world.runtime, 1, Json::parse(json), "test.json", error);
  // A failed build returns before the factory is replaced or a load begins.
  if (!scene) return error;
  world.runtime.SetSceneFactory([&scene](Runtime&, int) { return std::move(scene); });
  world.runtime.LoadSceneNow(1);
  return {};
}

}  // namespace pt::uitest
