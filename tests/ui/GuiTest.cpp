#include <gtest/gtest.h>

#include "engine/input/InputAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace pt::uitest {

// A frame-time read-out in the top-left corner, sized from the screen height.
class ReadOut : public Component {
  PT_COMPONENT(ReadOut)
 protected:
  void OnGui() override {
    const Screen& s = ScreenOf(*this);
    int size = s.height * 4 / 100;
    GuiStyle style;
    style.fontSize = size;
    Gui::Label({30, 0, float(s.width * 2), float(size)}, "16.7 ms (60 fps)", style);
  }
};

namespace {

using Immediate = UiTest;

TEST_F(Immediate, LabelRectangleAndFontSizeAreRecordedHeadless) {
  services.screen = {1080, 1920};
  world.Load([](Scene& s) { s.CreateObject("Fps").AddComponent<ReadOut>(); });
  world.Step(3);
  auto labels = services.gui.Labels();
  ASSERT_EQ(labels.size(), 1u) << "each frame's record replaces the last";
  EXPECT_EQ(labels[0].rect, (GuiRect{30, 0, 2160, 76}));
  EXPECT_EQ(labels[0].style.fontSize, 76);
  EXPECT_EQ(labels[0].text, "16.7 ms (60 fps)");
  EXPECT_EQ(labels[0].style.alignment, TextAlignment::UpperLeft);
  EXPECT_EQ(labels[0].style.textColor, (Color{0, 0, 0, 1}));

  world.scene().Find("Fps")->SetActive(false);
  world.Step();
  EXPECT_TRUE(services.gui.Labels().empty());
}

// The fields of every interface component load from content and come back in the dump.
TEST_F(Immediate, EveryInterfaceFieldLoadsAndDumps) {
  Load([](Scene& s, SceneObject& canvas) {
    SceneObject& o = AddImage(s, "Knob", canvas, {0, 0}, {1, 1}).Object();
    o.AddComponent<Text>();
    o.AddComponent<Button>();
    s.CreateObject("Target").AddComponent<Button>();
  });
  SceneObject& knob = *world.scene().Find("Knob");
  struct Case {
    Component* component;
    const char* json;
  } cases[] = {
      {world.scene().Find("Canvas")->GetComponent<Canvas>(),
       R"({"renderMode": "worldSpace", "sortingOrder": 3, "scaleFactor": 2,
           "scaleWithScreenSize": true, "referenceResolution": [1080, 1920],
           "matchWidthOrHeight": 0.5})"},
      {knob.GetComponent<RectTransform>(),
       R"({"anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "anchoredPosition": [3, 4],
           "sizeDelta": [10, 20], "pivot": [0, 1]})"},
      {knob.GetComponent<Image>(),
       R"({"color": [1, 0, 0, 0.5], "raycastTarget": false, "touchPadding": [1, 2, 3, 4],
           "sprite": "circle", "type": "filled", "fillMethod": "horizontal", "fillAmount": 0.25,
           "fillOrigin": "right", "fillClockwise": false})"},
      {knob.GetComponent<Text>(),
       R"({"color": [0, 1, 0, 1], "raycastTarget": true, "touchPadding": [0, 0, 0, 0],
           "text": "Buy", "fontSize": 30, "alignment": "middleCenter"})"},
      {knob.GetComponent<Button>(),
       R"({"interactable": false,
           "onClick": [{"target": "Target", "component": "Button", "method": "Click"}]})"},
  };
  for (const Case& c : cases) {
    Json want = Json::parse(c.json);
    for (const auto& [field, value] : want.items())
      EXPECT_EQ(LoadField(*c.component, field.c_str(), value, world.scene()), "")
          << c.component->Type().name << "." << field;
    Json dumped = DumpFields(*c.component);
    EXPECT_EQ(dumped.size(), want.size()) << c.component->Type().name << ": a field is missing";
    for (const auto& [field, value] : want.items())
      EXPECT_EQ(dumped[field], value) << c.component->Type().name << "." << field;
  }
  EXPECT_NE(LoadField(*knob.GetComponent<Image>(), "fillMethod", "vertical", world.scene()), "");
  EXPECT_NE(
      LoadField(*knob.GetComponent<Image>(), "touchPadding", Json::parse("[1, 2]"), world.scene()),
      "");
}

}  // namespace
}  // namespace pt::uitest
