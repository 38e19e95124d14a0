/*
 * Exercises the interface layer from two sides without a display. A small component draws a label
 * through the immediate-mode call, and the test reads back what the service recorded after
 * stepping the world. The other test pushes JSON through LoadContent, compares DumpState's output
 * with the same JSON, then feeds malformed components and checks the error text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "tests/support/UiFixture.h"

namespace pt::uitest {

// A frame-time read-out in the top-left corner, sized from the screen height.
class ReadOut : public Component {
  PT_COMPONENT(ReadOut)
 protected:
  void OnGui() override {
    const Screen& s = ScreenOf(*this);
    // Integer arithmetic, so the size truncates: for a height of 1920, 7680 / 100 gives 76.
    // Multiplying before dividing keeps the precision that height / 100 would drop first.
    int size = s.height * 4 / 100;
    GuiStyle style;
    style.fontSize = size;
    Gui::Label(GetRuntime(), {30, 0, float(s.width * 2), float(size)}, "16.7 ms (60 fps)", style);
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
  // OnGui sets only fontSize, so this and the colour check pin the defaults of GuiStyle.
  EXPECT_EQ(labels[0].style.alignment, TextAlignment::UpperLeft);
  EXPECT_EQ(labels[0].style.textColor, (Color{0, 0, 0, 1}));

  world.scene().Find("Fps")->SetActive(false);
  // The record changes only as frames run, so a step must follow the deactivation before the
  // labels are read.
  world.Step();
  EXPECT_TRUE(services.gui.Labels().empty());
}

// The fields of every interface component load from content and come back in the dump.
TEST_F(Immediate, EveryInterfaceFieldLoadsAndDumps) {
  // Fractions here are 0.5 and 0.25, which binary floating point holds exactly, so the equality
  // below needs no tolerance. The onClick target names the very object being loaded.
  Json components = Json::parse(R"([
      {"type": "Canvas", "renderMode": "worldSpace", "sortingOrder": 3, "scaleFactor": 2,
       "scaleWithScreenSize": true, "referenceResolution": [1080, 1920],
       "matchWidthOrHeight": 0.5},
      {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
       "anchoredPosition": [3, 4], "sizeDelta": [10, 20], "pivot": [0, 1]},
      {"type": "Image", "color": [1, 0, 0, 0.5], "raycastTarget": false,
       "touchPadding": [1, 2, 3, 4], "sprite": "circle", "imageType": "filled",
       "fillMethod": "horizontal", "fillAmount": 0.25, "fillOrigin": "right",
       "fillClockwise": false},
      {"type": "Text", "color": [0, 1, 0, 1], "raycastTarget": true,
       "touchPadding": [0, 0, 0, 0], "text": "Buy", "fontSize": 30, "alignment": "middleCenter"},
      {"type": "Button", "interactable": false,
       "onClick": [{"target": "Knob", "component": "Button", "method": "Click"}]}])");
  // nlohmann turns a braced list of string-keyed pairs into an object; the explicit array call
  // keeps "objects" a one-element array.
  Json file = {{"objects", Json::array({{{"name", "Knob"}, {"components", components}}})}};
  ASSERT_EQ(LoadContent(file.dump()), "");
  Json dumped = DumpState(world.scene())["objects"][0]["components"];
  // Fatal on mismatch, because the loop pairs the two arrays by index.
  ASSERT_EQ(dumped.size(), components.size());
  for (size_t i = 0; i < components.size(); ++i) {
    Json want = components[i], got = dumped[i];
    // The dump adds "enabled", which the content above leaves out.
    got.erase("enabled");
    EXPECT_EQ(got, want) << "every field, and no other, comes back: " << want["type"];
  }

  struct Case {
    const char* component;
    const char* error;
  } faults[] = {
      {R"({"type": "Image", "fillMethod": "vertical"})",
       "fillMethod: expected one of \"horizontal\", \"radial360\", got \"vertical\""},
      {R"({"type": "Image", "touchPadding": [1, 2]})",
       "touchPadding: expected [left, bottom, right, top]"},
      {R"({"type": "Canvas", "renderMode": "overlay"})", "renderMode: expected one of"},
  };
  for (const Case& c : faults) {
    std::string err = LoadContent(R"({"objects": [{"name": "A", "components": [)" +
                                  std::string(c.component) + "]}]}");
    // A substring match lets a case list just the start of a message. A load that succeeds returns
    // an empty string and fails here too.
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace pt::uitest
