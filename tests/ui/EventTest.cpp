#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/input/InputAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/OnScreenControl.h"
#include "engine/ui/Text.h"
#include "tests/support/UiFixture.h"

namespace pt::uitest {

// Writes every pointer event it gets to a shared journal as "object:event".
class PointerProbe : public Component, public PointerHandler {
  PT_COMPONENT(PointerProbe)
 public:
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
  std::vector<Vec2> positions;
  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnDrag(const PointerEventData& e) override { Note("drag", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }

 private:
  void Note(const char* what, const PointerEventData& e) {
    Journal().push_back(Object().Name() + ":" + what);
    positions.push_back(e.position);
  }
};

// A counter with methods a button may call.
class Counter : public Component {
  PT_COMPONENT(Counter)
 public:
  int total = 0;
  std::string lastName;
  void Ping() { ++total; }
  void Add(int n) { total += n; }
  void Rename(const std::string& name) { lastName = name; }
  static void Reflect(TypeBuilder<Counter>& t) {
    t.Field("total", &Counter::total)
        .Method("Ping", &Counter::Ping)
        .Method("Add", &Counter::Add)
        .Method("Rename", &Counter::Rename);
  }
};

// A small floating stick: the offset of the drag from the press, over its range, goes to the
// virtual stick.
class TestStick : public OnScreenControl, public PointerHandler {
  PT_COMPONENT_OF(TestStick, OnScreenControl)
 public:
  VirtualControlPath controlPath{"<VirtualStick>/stick"};
  float range = 50;
  const VirtualControlPath& ControlPathInternal() const override { return controlPath; }
  static void Reflect(TypeBuilder<TestStick>& t) {
    t.Field("controlPath", &TestStick::controlPath);
  }
  void OnPointerDown(const PointerEventData& e) override { Local(e.position, downAt_); }
  void OnDrag(const PointerEventData& e) override {
    Vec2 p;
    Local(e.position, p);
    SendValueToControl((p - downAt_).ClampedTo(range) / range);
  }
  void OnPointerUp(const PointerEventData&) override { SendValueToControl({}); }

 private:
  void Local(Vec2 screen, Vec2& out) {
    Object().Parent()->GetComponent<RectTransform>()->ScreenToLocal(screen, out);
  }
  Vec2 downAt_;
};

// Reads a 2-D action bound to the virtual stick every tick.
class StickReader : public Component {
  PT_COMPONENT(StickReader)
 public:
  InputAction joystick{
      "joystick", InputActionType::Value2D, {InputBinding::Control("<VirtualStick>/stick")}};
  std::vector<Vec2> seen;

 protected:
  void OnEnable() override { joystick.Enable(GetRuntime()); }
  void OnDisable() override { joystick.Disable(); }
  void OnTick() override { seen.push_back(joystick.ReadValue<Vec2>()); }
};

namespace {

using Events = std::vector<std::string>;

class Pointer : public UiTest {
 protected:
  Pointer() {
    PointerProbe::Journal().clear();
    world.runtime.Types().Add<Counter>();
    world.runtime.Types().Add<TestStick>();
  }
  Events Take() { return std::exchange(PointerProbe::Journal(), {}); }
};

TEST_F(Pointer, PressInTheWidenedAreaOfAnInvisibleImageReachesIt) {
  Image* knob = nullptr;
  Load([&](Scene& s, SceneObject& canvas) {
    knob = &AddImage(s, "Knob", canvas, {270, 160}, {100, 100});
    knob->color = {1, 1, 1, 0};
    knob->Object().AddComponent<PointerProbe>();
  });
  Touch().Down({30, 500});  // far outside the knob's own 100 x 100
  Touch().Up({30, 500});
  world.Step();
  EXPECT_EQ(Take(), Events{});

  knob->touchPadding = {270, 480, 270, 480};
  Touch().Down({30, 500});
  world.Step();
  EXPECT_EQ(Take(), Events{"Knob:down"});
  EXPECT_EQ(Ui().PressTarget(), &knob->Object());
  Touch().Up({30, 500});
  world.Step();
  EXPECT_EQ(Take(), (Events{"Knob:up", "Knob:click"}));

  // A disabled image takes nothing; nor does one with raycastTarget off.
  knob->SetEnabled(false);
  Touch().Down({270, 160});
  Touch().Up({270, 160});
  world.Step();
  knob->SetEnabled(true);
  knob->raycastTarget = false;
  Touch().Down({270, 160});
  Touch().Up({270, 160});
  world.Step();
  EXPECT_EQ(Take(), Events{});
}

TEST_F(Pointer, TopmostElementTakesThePress) {
  Canvas* front = nullptr;
  Load([&](Scene& s, SceneObject& canvas) {
    AddImage(s, "Back", canvas, {100, 100}, {100, 100}).Object().AddComponent<PointerProbe>();
    // A later sibling draws over the earlier one.
    AddImage(s, "Over", canvas, {120, 100}, {100, 100}).Object().AddComponent<PointerProbe>();
    // An image without a handler under a handler's object: the press goes up to the handler.
    SceneObject& parent = AddImage(s, "Parent", canvas, {400, 100}, {100, 100}).Object();
    parent.AddComponent<PointerProbe>();
    AddImage(s, "Icon", parent, {25, 25}, {50, 50});
    // A second canvas, drawn first until its sorting order raises it.
    SceneObject& second = s.CreateObject("Second");
    front = &second.AddComponent<Canvas>();
    front->sortingOrder = -1;
    AddImage(s, "Blocker", second, {100, 100}, {40, 40});  // no handler: blocks when on top
  });
  auto tap = [&](Vec2 p) {
    Touch().Down(p);
    Touch().Up(p);
    world.Step();
    return Take();
  };
  EXPECT_EQ(tap({60, 100}), (Events{"Back:down", "Back:up", "Back:click"}));
  EXPECT_EQ(tap({110, 100}), (Events{"Over:down", "Over:up", "Over:click"}));
  EXPECT_EQ(tap({400, 100}), (Events{"Parent:down", "Parent:up", "Parent:click"}));
  front->sortingOrder = 1;
  EXPECT_EQ(tap({110, 100}), Events{}) << "the topmost graphic takes the press, handler or not";
  EXPECT_EQ(tap({140, 100}), (Events{"Over:down", "Over:up", "Over:click"}));

  // A world-space canvas takes no presses, even on top.
  front->renderMode = CanvasRenderMode::WorldSpace;
  EXPECT_EQ(tap({110, 100}), (Events{"Over:down", "Over:up", "Over:click"}));
}

TEST_F(Pointer, DragAndUpGoToTheElementThatTookTheDown) {
  PointerProbe* probe = nullptr;
  Load([&](Scene& s, SceneObject& canvas) {
    probe =
        &AddImage(s, "Knob", canvas, {100, 100}, {50, 50}).Object().AddComponent<PointerProbe>();
    AddImage(s, "Other", canvas, {300, 300}, {50, 50}).Object().AddComponent<PointerProbe>();
  });
  Touch().Down({100, 100});
  world.Step();
  Touch().Move({101, 100});  // one pixel is a drag: no threshold
  world.Step();
  Touch().Move({300, 300});  // over the other element now
  Touch().Move({500, 900});  // and off every element
  world.Step();
  Touch().Up({300, 300});
  world.Step();
  // The release lands on another element: an up for the knob, no click for anyone.
  EXPECT_EQ(Take(),
            (Events{"Knob:down", "Knob:drag", "Knob:drag", "Knob:drag", "Knob:drag", "Knob:up"}));
  ASSERT_EQ(probe->positions.size(), 6u);
  EXPECT_EQ(probe->positions[3], Vec2(500, 900));
  EXPECT_EQ(Ui().PressTarget(), nullptr);

  // The element that took the press is destroyed: its drag and up go nowhere.
  Touch().Down({100, 100});
  world.Step();
  world.scene().Destroy(probe->Object());
  Touch().Move({120, 100});
  Touch().Up({120, 100});
  world.Step();
  EXPECT_EQ(Take(), Events{"Knob:down"});
}

TEST_F(Pointer, EventsFollowTheActionsInTheInputPhase) {
  InputAction firstTouch("first", InputActionType::Button,
                         {InputBinding::Control("<Touch>/press")});
  firstTouch.OnStarted(
      [](const InputActionEvent&) { PointerProbe::Journal().push_back("action:started"); });
  Load([&](Scene& s, SceneObject& canvas) {
    AddImage(s, "Knob", canvas, {100, 100}, {50, 50}).Object().AddComponent<PointerProbe>();
  });
  firstTouch.Enable(services.input);
  // A whole tap between two frames still arrives in order.
  Touch().Down({100, 100});
  Touch().Move({110, 100});
  Touch().Up({110, 100});
  world.Step();
  EXPECT_EQ(Take(), (Events{"action:started", "Knob:down", "Knob:drag", "Knob:up", "Knob:click"}));
}

TEST_F(Pointer, OnScreenStickFeedsTheActionInTheSameFrame) {
  StickReader* reader = nullptr;
  TestStick* stick = nullptr;
  Load([&](Scene& s, SceneObject& canvas) {
    SceneObject& area = AddElement(s, "Area", canvas, {0, 0}, {540, 960}).Object();
    area.GetComponent<RectTransform>()->pivot = {0, 0};
    Image& knob = AddImage(s, "Knob", area, {270, 160}, {100, 100});
    stick = &knob.Object().AddComponent<TestStick>();
    reader = &s.CreateObject("Officer").AddComponent<StickReader>();
  });
  Touch().Down({270, 160});
  world.Step();
  Touch().Move({300, 160});  // 30 units right of the press
  world.Step();
  Touch().Move({350, 160});  // 80 units: clamped to the range
  world.Step();
  Touch().Up({350, 160});
  world.Step();
  EXPECT_EQ(reader->seen, (std::vector<Vec2>{{0, 0}, {0.6f, 0}, {1, 0}, {0, 0}}));

  // Disabling the control mid-drag lets go of the stick.
  Touch().Down({270, 160});
  Touch().Move({270, 170});
  world.Step();
  EXPECT_EQ(reader->seen.back(), Vec2(0, 0.2f));
  stick->SetEnabled(false);
  world.Step();
  EXPECT_EQ(reader->seen.back(), Vec2(0, 0));

  // A control path that names no virtual control is a content error.
  struct Case {
    const char* path;
    bool valid;
  } paths[] = {
      {"<VirtualStick>/stick", true}, {"<VirtualStick>/nothing", false}, {"<Keyboard>/a", false}};
  for (const Case& c : paths) {
    std::string err = LoadContent(R"({"objects": [{"name": "Knob", "components": [
        {"type": "TestStick", "controlPath": ")" +
                                  std::string(c.path) + R"("}]}]})");
    if (c.valid) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(err, "test.json: /objects/0/components/0/controlPath: control path \"" +
                         std::string(c.path) +
                         "\" names no virtual control (<VirtualStick>/stick)");
    }
  }
}

TEST_F(Pointer, ButtonCallsTheMethodNamedInContentWithItsArgument) {
  auto scene = [](const std::string& onClick) {
    return R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Buy", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
           "anchoredPosition": [100, 100], "sizeDelta": [80, 40]},
          {"type": "Image"},
          {"type": "Button", "onClick": )" +
           onClick + R"(}],
         "children": [{"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "Buy"}]}]}]},
      {"name": "Shop", "components": [{"type": "Counter"}]}]})";
  };
  ASSERT_EQ(LoadContent(scene(R"([
      {"target": "Shop", "component": "Counter", "method": "Add", "int": 5},
      {"target": "Shop", "component": "Counter", "method": "Ping"},
      {"target": "Shop", "component": "Counter", "method": "Rename", "string": "speed"}])")),
            "");
  Counter* counter = Object("Shop").GetComponent<Counter>();
  Button* button = Object("Canvas/Buy").GetComponent<Button>();
  Touch().Down({110, 100});  // on the label, which takes no presses: the button does
  Touch().Up({110, 100});
  world.Step();
  EXPECT_EQ(counter->total, 6);
  EXPECT_EQ(counter->lastName, "speed");

  // Released off the button: no click. Not interactable: no click either.
  Touch().Down({100, 100});
  Touch().Up({400, 400});
  world.Step();
  button->interactable = false;
  Touch().Down({100, 100});
  Touch().Up({100, 100});
  world.Step();
  EXPECT_EQ(counter->total, 6);

  struct Case {
    const char* onClick;
    const char* error;
  } faults[] = {
      {R"([{"target": "Shop", "component": "Counter", "method": "Fly"}])",
       ": Counter has no method \"Fly\""},
      {R"([{"target": "Shop", "component": "Counter", "method": "Add"}])",
       ": Counter.Add takes an int argument, given no argument"},
      {R"([{"target": "Shop", "component": "Counter", "method": "Ping", "int": 1}])",
       ": Counter.Ping takes no argument, given an int argument"},
      {R"([{"target": "Shop", "component": "Nothing", "method": "Ping"}])",
       ": no component type \"Nothing\""},
      {R"([{"target": "Nowhere", "component": "Counter", "method": "Ping"}])",
       ": no object at \"Nowhere\" in this file"},
      {R"([{"target": "Shop", "component": "Counter", "method": "Rename", "string": 3}])",
       ": \"string\": expected a string, got 3"},
  };
  for (const Case& c : faults) {
    std::string err = LoadContent(scene(c.onClick));
    EXPECT_NE(err.find("test.json: /objects/0/children/0/components/2/onClick/0"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.onClick << " gave: " << err;
  }
}

}  // namespace
}  // namespace pt::uitest
