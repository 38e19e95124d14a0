/*
 * Feeds devices by hand and checks what actions report: phase events, values, pressed state and
 * the pointer event list. Keyboard, touch and virtual stick calls only record input; Update passes
 * it to the enabled actions and runs their callbacks, so the tests go in the order feed, update,
 * assert. Recorder turns phase events into strings, and Take empties it so that each check sees
 * only what came since the last one. Where actions are enabled, the InputSystem is declared before
 * them and therefore outlives them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace pt {
namespace {

// Records every phase change of the actions it watches, as "name:phase".
struct Recorder {
  std::vector<std::string> events;
  // The callbacks capture this, so the recorder must stay at its address for as long as a watched
  // action can still fire. Several actions may share one recorder, since each entry begins with
  // the action's name.
  void Watch(InputAction& action) {
    for (InputPhase phase : {InputPhase::Started, InputPhase::Performed, InputPhase::Canceled})
      action.Subscribe(phase, [this](const InputActionEvent& e) {
        events.push_back(e.action->Name() + ":" + InputPhaseName(e.phase));
      });
  }
  // The exchange hands out the collected events and leaves an empty list behind in one step.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

InputAction Button(std::string name, std::vector<InputBinding> bindings) {
  return InputAction(std::move(name), InputActionType::Button, std::move(bindings));
}

TEST(InputAction, ButtonStartsAndPerformsOnPressCancelsOnRelease) {
  InputSystem input;
  InputAction fire = Button("fire", {InputBinding::Control("<Keyboard>/space")});
  Recorder rec;
  rec.Watch(fire);
  fire.Enable(input);
  EXPECT_EQ(fire.Phase(), InputPhase::Waiting);

  input.Keyboard().KeyDown("space");
  EXPECT_FALSE(fire.IsPressed()) << "fed input reaches actions only in the update";
  input.Update();
  EXPECT_EQ(rec.Take(), (Events{"fire:started", "fire:performed"}));
  EXPECT_TRUE(fire.IsPressed());
  EXPECT_EQ(fire.ReadValue<float>(), 1.0f);
  EXPECT_EQ(fire.Phase(), InputPhase::Performed);

  // Key repeat arrives as more downs: nothing happens.
  input.Keyboard().KeyDown("space");
  input.Keyboard().KeyDown("space");
  input.Update();
  EXPECT_EQ(rec.Take(), Events{});

  input.Keyboard().KeyUp("space");
  input.Update();
  EXPECT_EQ(rec.Take(), Events{"fire:canceled"});
  EXPECT_FALSE(fire.IsPressed());
  // Canceled is seen only as an event. An enabled button that is up rests in Waiting, the same
  // phase as before its first press.
  EXPECT_EQ(fire.Phase(), InputPhase::Waiting);

  input.Keyboard().KeyUp("space");  // a release of a key that is up
  input.Update();
  EXPECT_EQ(rec.Take(), Events{});
}

TEST(InputAction, ReleaseBindingStartsOnPressPerformsOnRelease) {
  InputSystem input;
  InputAction endTouch = Button("end", {InputBinding::OnRelease("<Touch>/press")});
  InputAction firstTouch = Button("first", {InputBinding::Control("<Touch>/press")});
  Recorder rec;
  rec.Watch(endTouch);
  rec.Watch(firstTouch);
  // Enable order decides event order within one change, so end's events come ahead of first's in
  // the checks below.
  endTouch.Enable(input);
  firstTouch.Enable(input);

  input.Touch().Down({100, 200});
  input.Update();
  EXPECT_EQ(rec.Take(), (Events{"end:started", "first:started", "first:performed"}));
  // While the finger is down the release binding stays in Started; an ordinary press binding would
  // already be in Performed.
  EXPECT_EQ(endTouch.Phase(), InputPhase::Started);

  // A move changes the position but not the press, so neither action has anything to report.
  input.Touch().Move({120, 200});
  input.Update();
  EXPECT_EQ(rec.Take(), Events{});

  input.Touch().Up({120, 200});
  input.Update();
  // One lift gives the two bindings opposite results: it completes the release action and cancels
  // the press action. The release action gets no canceled event after it performs.
  EXPECT_EQ(rec.Take(), (Events{"end:performed", "first:canceled"}));
  EXPECT_EQ(endTouch.Phase(), InputPhase::Waiting);
}

TEST(InputAction, LargestActuationWinsAmongBindings) {
  InputSystem input;
  InputAction move(
      "move", InputActionType::Value2D,
      {InputBinding::Control("<VirtualStick>/stick"),
       InputBinding::Composite("<Keyboard>/w", "<Keyboard>/s", "<Keyboard>/a", "<Keyboard>/d")});
  move.Enable(input);
  // The stick's length of 0.3 is what competes with the keyboard composite, whose value is zero
  // while no key is down.
  input.Virtual().Send("<VirtualStick>/stick", {0, 0.3f});
  input.Update();
  EXPECT_EQ(move.ReadValue<Vec2>(), Vec2(0, 0.3f));

  input.Keyboard().KeyDown("d");
  input.Update();
  EXPECT_EQ(move.ReadValue<Vec2>(), Vec2(1, 0)) << "the full key press outweighs the stick";

  input.Keyboard().KeyDown("w");
  input.Update();
  // Right and up together would be (1, 1) with length 1.414. Scaled to length 1, each part is 1 /
  // 1.414 = 0.7071.
  Vec2 diagonal = move.ReadValue<Vec2>();
  EXPECT_NEAR(diagonal.x, 0.70710678f, 1e-6f);
  EXPECT_NEAR(diagonal.Length(), 1.0f, 1e-6f) << "diagonals are as long as a full deflection";

  input.Keyboard().KeyUp("d");
  input.Keyboard().KeyUp("w");
  input.Update();
  // The stick keeps the last value sent to it, so it takes over again without a new Send once the
  // keys are up.
  EXPECT_EQ(move.ReadValue<Vec2>(), Vec2(0, 0.3f)) << "back to the stick";

  // A button with two keys stays pressed while either is down.
  InputAction jump = Button("jump", {InputBinding::Control("<Keyboard>/space"),
                                     InputBinding::Control("<Keyboard>/enter")});
  Recorder rec;
  rec.Watch(jump);
  jump.Enable(input);
  input.Keyboard().KeyDown("space");
  input.Update();
  // Enter goes down before space comes up, so there is no moment without a pressed key. In the
  // opposite order the button would cancel and start again, because changes between updates are
  // counted one by one.
  input.Keyboard().KeyDown("enter");
  input.Keyboard().KeyUp("space");
  input.Update();
  EXPECT_TRUE(jump.IsPressed());
  input.Keyboard().KeyUp("enter");
  input.Update();
  // Taken once for all three updates: swapping keys added no events, and only the last release
  // cancelled.
  EXPECT_EQ(rec.Take(), (Events{"jump:started", "jump:performed", "jump:canceled"}));
}

TEST(InputAction, EveryChangeBetweenTwoUpdatesCounts) {
  struct Case {
    const char* name;
    std::vector<bool> feeds;  // key down (true) or up (false), in order, all before one update
    Events expected;
    bool pressedAfter;
  } cases[] = {
      {"press and release", {true, false}, {"k:started", "k:performed", "k:canceled"}, false},
      {"press, release, press",
       {true, false, true},
       {"k:started", "k:performed", "k:canceled", "k:started", "k:performed"},
       true},
      {"press with repeats", {true, true, true}, {"k:started", "k:performed"}, true},
      {"release only", {false}, {}, false},
  };
  for (const Case& c : cases) {
    // Each case gets a new system, so a key left down by one case cannot hide the press of the
    // next.
    InputSystem input;
    InputAction k = Button("k", {InputBinding::Control("<Keyboard>/k")});
    Recorder rec;
    rec.Watch(k);
    k.Enable(input);
    for (bool down : c.feeds) down ? input.Keyboard().KeyDown("k") : input.Keyboard().KeyUp("k");
    input.Update();
    EXPECT_EQ(rec.Take(), c.expected) << c.name;
    EXPECT_EQ(k.IsPressed(), c.pressedAfter) << c.name;
    // An update with no new input must stay silent even when the key is still held.
    input.Update();
    EXPECT_EQ(rec.Take(), Events{}) << c.name << ": nothing is replayed by the next update";
  }

  // The release binding of a quick tap still performs, after it started.
  InputSystem input;
  InputAction end = Button("end", {InputBinding::OnRelease("<Touch>/press")});
  Recorder rec;
  rec.Watch(end);
  end.Enable(input);
  input.Touch().Down({5, 5});
  input.Touch().Up({5, 5});
  input.Update();
  // Both changes fall in one update, yet the action passes through started first; looking only at
  // the final state, up, would lose the tap.
  EXPECT_EQ(rec.Take(), (Events{"end:started", "end:performed"}));
}

TEST(InputAction, CallbacksSeeEveryActionsNewState) {
  InputSystem input;
  InputAction first = Button("first", {InputBinding::Control("<Touch>/press")});
  InputAction position("pos", InputActionType::Value2D,
                       {InputBinding::Control("<Touch>/position")});
  InputAction other = Button("other", {InputBinding::Control("<Keyboard>/x")});
  // Enabled in an order that puts the touch press's action first.
  first.Enable(input);
  position.Enable(input);
  other.Enable(input);
  Vec2 seenPosition;
  bool seenOther = false;
  // This callback belongs to the action enabled first, yet it must already see the other two
  // updated. That holds only if the states of all actions are settled before any callback runs.
  first.OnStarted([&](const InputActionEvent&) {
    seenPosition = position.ReadValue<Vec2>();
    seenOther = other.IsPressed();
  });
  input.Keyboard().KeyDown("x");
  input.Touch().Down({40, 300});
  input.Update();
  EXPECT_EQ(seenPosition, Vec2(40, 300));
  EXPECT_TRUE(seenOther);

  // The event carries the value of its own moment, the action the final one.
  std::vector<Vec2> performed;
  // Subscribed after the first update, so the position set by the touch going down is not in the
  // list.
  position.OnPerformed([&](const InputActionEvent& e) { performed.push_back(e.value); });
  input.Touch().Move({50, 300});
  input.Touch().Move({60, 300});
  input.Update();
  // Two moves in one update give two events with their own values. Reading the action inside the
  // callback instead would give (60, 300) both times.
  EXPECT_EQ(performed, (std::vector<Vec2>{{50, 300}, {60, 300}}));
  EXPECT_EQ(position.ReadValue<Vec2>(), Vec2(60, 300));
}

TEST(InputAction, CallbacksMayDisableAndUnsubscribeDuringDispatch) {
  InputSystem input;
  InputAction a = Button("a", {InputBinding::Control("<Keyboard>/space")});
  InputAction b = Button("b", {InputBinding::Control("<Keyboard>/space")});
  // a is enabled before b so that its callback runs while b's events are still waiting; the other
  // way round, b would have been recorded already.
  a.Enable(input);
  b.Enable(input);
  Recorder rec;
  rec.Watch(b);
  // Captured by reference, because the id is known only after the first callback has been
  // subscribed. It is filled in before any input is dispatched.
  InputAction::SubscriptionId second = 0;
  int firstCalls = 0, secondCalls = 0, lateCalls = 0;
  a.OnPerformed([&](const InputActionEvent&) {
    ++firstCalls;
    b.Disable();            // b's queued started and performed never arrive
    a.Unsubscribe(second);  // a later subscriber of the same dispatch is skipped
    a.OnPerformed([&](const InputActionEvent&) { ++lateCalls; });  // waits for next time
  });
  second = a.OnPerformed([&](const InputActionEvent&) { ++secondCalls; });
  input.Keyboard().KeyDown("space");
  input.Update();
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(lateCalls, 0);
  EXPECT_EQ(rec.Take(), Events{});
  EXPECT_FALSE(b.Enabled());
  // Space is still held here, but a disabled action reads as zero.
  EXPECT_EQ(b.ReadValue<float>(), 0.0f);

  // The key is down from before, and another down alone would count as a repeat, so it has to come
  // up first.
  input.Keyboard().KeyUp("space");
  input.Keyboard().KeyDown("space");
  input.Update();
  // The second press runs the first callback again, which adds another late subscriber. That one
  // waits as well, so the count is 1 and not 2.
  EXPECT_EQ(lateCalls, 1);
  // Unsubscribing reports whether the id was still there; this one was removed in the first
  // dispatch.
  EXPECT_FALSE(a.Unsubscribe(second));

  // A callback that destroys its own action, and one that re-enables an action it disabled.
  auto doomed =
      std::make_unique<InputAction>(Button("doomed", {InputBinding::Control("<Keyboard>/q")}));
  doomed->Enable(input);
  int afterDestroy = 0;
  // Destroys the action from within its own dispatch. The dispatch must then stop without touching
  // the action, so the next subscriber is not called.
  doomed->OnPerformed([&](const InputActionEvent&) { doomed.reset(); });
  doomed->OnPerformed([&](const InputActionEvent&) { ++afterDestroy; });
  input.Keyboard().KeyDown("q");
  input.Update();
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(afterDestroy, 0);
  // Only a is still registered: b was disabled and doomed has been destroyed, and both leave the
  // system's list.
  EXPECT_EQ(input.Actions().size(), 1u);
}

TEST(InputAction, HeldButtonAtEnableWaitsForAFreshPress) {
  InputSystem input;
  input.Keyboard().KeyDown("r");
  // The press is consumed before the action exists, so the action finds the key already down when
  // it is enabled.
  input.Update();
  InputAction restart = Button("restart", {InputBinding::Control("<Keyboard>/r")});
  Recorder rec;
  rec.Watch(restart);
  restart.Enable(input);
  input.Update();
  // Letting go of that old press gives no canceled event, since the action never started on it.
  input.Keyboard().KeyUp("r");
  input.Update();
  EXPECT_EQ(rec.Take(), Events{});
  input.Keyboard().KeyDown("r");
  input.Update();
  EXPECT_EQ(rec.Take(), (Events{"restart:started", "restart:performed"}));

  // A 2-D value already there is the action's value at once and starts it at the update.
  input.Virtual().Send("<VirtualStick>/stick", {0.5f, 0});
  input.Update();
  InputAction move("move", InputActionType::Value2D,
                   {InputBinding::Control("<VirtualStick>/stick")});
  rec.Watch(move);
  move.Enable(input);
  // Read before the next update: enabling alone picks up the current value, while the events wait
  // for Update.
  EXPECT_EQ(move.ReadValue<Vec2>(), Vec2(0.5f, 0));
  input.Update();
  EXPECT_EQ(rec.Take(), (Events{"move:started", "move:performed"}));
}

TEST(InputAction, ValuePhasesFollowTheValue) {
  InputSystem input;
  InputAction move("move", InputActionType::Value2D,
                   {InputBinding::Control("<VirtualStick>/stick")});
  Recorder rec;
  rec.Watch(move);
  move.Enable(input);
  // Leaving zero starts and performs the action, a different nonzero value performs it again
  // without a new start, and a return to zero cancels it. The steps 0.6, 0.6, 1, 0 therefore give
  // four events.
  input.Virtual().Send("<VirtualStick>/stick", {0.6f, 0});
  input.Update();
  input.Virtual().Send("<VirtualStick>/stick", {0.6f, 0});  // unchanged: nothing
  input.Update();
  input.Virtual().Send("<VirtualStick>/stick", {1, 0});
  input.Update();
  input.Virtual().Send("<VirtualStick>/stick", {0, 0});
  input.Update();
  EXPECT_EQ(rec.Take(),
            (Events{"move:started", "move:performed", "move:performed", "move:canceled"}));
  // Send reports a control it does not know by its return value.
  EXPECT_FALSE(input.Virtual().Send("<VirtualStick>/nothing", {1, 1}));

  move.Disable();
  EXPECT_EQ(move.Phase(), InputPhase::Disabled);
  input.Virtual().Send("<VirtualStick>/stick", {1, 0});
  input.Update();
  // The stick now stands at (1, 0), but a disabled action neither reads it nor raises events for
  // it.
  EXPECT_EQ(move.ReadValue<Vec2>(), Vec2(0, 0));
  EXPECT_EQ(rec.Take(), Events{});
}

TEST(InputAction, ControlPathsAndBindingChecks) {
  struct Case {
    const char* path;
    bool valid;
  } paths[] = {
      {"<Keyboard>/a", true},
      {"<Keyboard>/f1", true},
      {"<Keyboard>/left", true},
      {"<Keyboard>/space", true},
      {"<Touch>/press", true},
      {"<Touch>/position", true},
      {"<VirtualStick>/stick", true},
      {"<Keyboard>/A", false},
      {"<Keyboard>/f13", false},
      {"<Gamepad>/leftStick", false},
      {"<VirtualStick>/left", false},
      {"stick", false},
      {"", false},
  };
  for (const Case& c : paths) {
    auto control = ParseControlPath(c.path);
    EXPECT_EQ(control.has_value(), c.valid) << c.path;
    if (control) {
      // Accepted paths must turn back into the same text. Key names are case sensitive, so a is
      // accepted and A refused.
      EXPECT_EQ(ControlPathOf(*control), c.path);
    }
  }

  // CheckBinding returns a message for a binding that does not fit and an empty string for one
  // that does. The wording is left open here.
  EXPECT_NE(CheckBinding(InputBinding::Control("<Keyboard>/a"), InputActionType::Value2D), "");
  EXPECT_NE(CheckBinding(InputBinding::OnRelease("<VirtualStick>/stick"), InputActionType::Value2D),
            "");
  // The parts of a composite stand for single directions and need buttons, so a 2-D position is
  // refused as one.
  EXPECT_NE(CheckBinding(InputBinding::Composite("<Touch>/position", "", "", ""),
                         InputActionType::Value2D),
            "");
  EXPECT_NE(CheckBinding(InputBinding::Composite("", "", "", ""), InputActionType::Button), "");
  // The reverse mix is allowed: a 2-D control may drive a button action.
  EXPECT_EQ(CheckBinding(InputBinding::Control("<VirtualStick>/stick"), InputActionType::Button),
            "");

  LogCapture log;
  // The constructor below is expected to log a message. Console output is off just for that one
  // line and back on before the checks, while the capture still receives the message.
  Log::SetStderr(false);
  InputAction bad("bad", InputActionType::Value2D, {InputBinding::Control("<Keyboard>/nope")});
  Log::SetStderr(true);
  // An invalid binding is dropped and logged with the action's name; the action itself is still
  // constructed.
  EXPECT_TRUE(bad.Bindings().empty());
  EXPECT_TRUE(log.Contains("bad"));
}

TEST(InputAction, CopiesCarryConfigurationOnly) {
  InputSystem input;
  InputAction original = Button("fire", {InputBinding::Control("<Keyboard>/space")});
  int calls = 0;
  original.OnPerformed([&](const InputActionEvent&) { ++calls; });
  original.Enable(input);
  // Copied while the original is enabled and has a subscriber, so that anything carried over by
  // mistake would show below.
  InputAction copy = original;
  EXPECT_FALSE(copy.Enabled());
  EXPECT_EQ(copy.Bindings(), original.Bindings());
  copy.Enable(input);
  input.Keyboard().KeyDown("space");
  input.Update();
  // Both actions respond to the key. A carried-over callback would have counted twice.
  EXPECT_EQ(calls, 1) << "the copy has no callbacks of its own";
  EXPECT_TRUE(copy.IsPressed());
}

TEST(InputSystem, AliasAddsKeysWhereverTheStickIsBound) {
  InputSystem input;
  InputAction move("move", InputActionType::Value2D,
                   {InputBinding::Control("<VirtualStick>/stick")});
  move.Enable(input);
  // The alias is added after move was enabled and still reaches it, without enabling the action
  // again or changing its own bindings.
  ASSERT_TRUE(input.AddBindingAlias(
      "<VirtualStick>/stick", InputBinding::Composite("<Keyboard>/up", "<Keyboard>/down",
                                                      "<Keyboard>/left", "<Keyboard>/right")));
  input.Keyboard().KeyDown("left");
  input.Update();
  EXPECT_EQ(move.ReadValue<Vec2>(), Vec2(-1, 0));
  // An alias for a path that names no control is refused.
  EXPECT_FALSE(input.AddBindingAlias("<Nothing>/x", InputBinding::Control("<Keyboard>/a")));
}

TEST(InputSystem, PointerEventsKeepTheOrderOfTheTouch) {
  InputSystem input;
  input.Touch().Move({1, 1});  // hovering: no pointer event
  input.Touch().Down({10, 20});
  input.Touch().Move({15, 20});
  // The lift is at y = 25 while the last move was at y = 20, so it contributes two events.
  // Together with the down and the first move that makes four.
  input.Touch().Up({15, 25});
  input.Update();
  using K = PointerEvent::Kind;
  // This refers to the system's own list, which holds the events of a single update; the entries
  // must be read before Update is called again.
  const auto& events = input.PointerEvents();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, K::Down);
  EXPECT_EQ(events[0].position, Vec2(10, 20));
  EXPECT_EQ(events[1].kind, K::Move);
  EXPECT_EQ(events[2].kind, K::Move);
  EXPECT_EQ(events[2].position, Vec2(15, 25)) << "the up's own position arrives as a move first";
  EXPECT_EQ(events[3].kind, K::Up);
  EXPECT_EQ(events[3].position, Vec2(15, 25));
  input.Update();
  EXPECT_TRUE(input.PointerEvents().empty());
}

}  // namespace
}  // namespace pt
