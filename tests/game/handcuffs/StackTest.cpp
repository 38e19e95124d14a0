/*
 * Checks how the handcuff stack carried by the officer fills, grows, spends its top and trims
 * itself, using the game's content templates stepped at 64 ticks a second. Each test calls Load,
 * which builds a scene and hands back the handler found in it, then drives that handler by steps,
 * direct calls or the debug key. Stored progress is written before Load, while the log and the
 * recorded platform calls are cleared just before the part a test counts. The handler's list
 * changes at once, but the static handcuffCount catches up on a later step, so the two can differ
 * for a moment.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/platform/RecordingPlatform.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/haptics/Vibration.h"
#include "game/state/GameManager.h"
#include "game/state/ProgressKeys.h"
#include "tests/support/ContentWorld.h"

namespace pt {
namespace {

// A power of two is exact in binary floating point, so a timer counted down by whole ticks gathers
// no rounding error: 3 s is exactly 192 ticks. The trim test relies on this for its exact frame
// gaps.
constexpr float kTick = 1.0f / 64;

// The officer carrying the content's stack, the destroyer, and GameManager holding the
// content's handcuff; loose handcuffs at the positions given.
class Stack : public testing::Test {
 protected:
  // The initial count is the scene's own share; bought handcuffs come on top from the store, so a
  // test must write the store before calling this. The returned reference belongs to the scene
  // built here, which is why the looping tests fetch it again on each pass.
  HandcuffPositionHandler& Load(int initial, std::vector<Vec3> loose = {}) {
    Template cuff = cw.Get("handcuff"), stack = cw.Get("handcuff_stack");
    Template destroyer = cw.Get("handcuff_destroyer");
    cw.Load([=](Scene& s) {
      auto& gm = s.CreateObject("GameManager").AddComponent<GameManager>();
      gm.hancuffOn = true;
      gm.handcuffGameObject = cuff;
      SceneObject& officer = s.CreateObject("Officer");
      officer.SetTag("Player");
      officer.SetPosition({0, 0, 0});
      SceneObject* st = s.Spawn(stack, &officer);
      auto* h = st->GetComponent<HandcuffPositionHandler>();
      // Set on the spawned copy before the first step, so the test's count and key stand in for
      // whatever the template carries. PressDebugKey depends on the H binding made here.
      h->initialHandcuffCount = initial;
      h->addHandcuffKey =
          InputAction("add", InputActionType::Button, {InputBinding::Control("<Keyboard>/h")});
      s.Spawn(destroyer, {20, 4, 0}, Quat());
      for (Vec3 p : loose) s.Spawn(cuff, p, Quat());
    });
    cw.world.Step(1, kTick);
    return Handler();
  }
  HandcuffPositionHandler& Handler() { return *cw.scene().FindFirst<HandcuffPositionHandler>(); }
  // The at() call throws for a slot that does not exist instead of reading past the end. Handcuffs
  // above the last slot have to be checked by calculation, as the 124-handcuff test does.
  SceneObject& Slot(int k) { return *Handler().originalHandcuffPositions.at(size_t(k)); }
  SceneObject& Stacked(int k) { return Handler().handcuffs.at(size_t(k))->Object(); }
  SceneObject& Child(const char* name) { return *Handler().Object().FindChild(name); }
  // Input is updated after each edge, so the press is seen as one button event and the release is
  // registered before a later press.
  void PressDebugKey() {
    input.Keyboard().KeyDown("h");
    input.Update();
    input.Keyboard().KeyUp("h");
    input.Update();
  }
  int ChildIndexLines() {
    int n = 0;
    // A reverse search limited to position 0 can match nowhere but at the start, so this is a
    // prefix test and adds 1 per matching line.
    for (const LogLine& l : cw.world.log.Lines()) n += l.text.rfind("child index ", 0) == 0;
    return n;
  }

  test::ContentWorld cw;
  // Bound to an object inside cw, so it must stay declared after cw: members are initialised in
  // declaration order.
  InputSystem& input = cw.world.runtime.Get<InputSystem>();
};

TEST_F(Stack, StartsWithTheInitialAndTheBoughtHandcuffsTiltedOnTheirSlots) {
  struct Case {
    int stored;  // -1: key absent
    int expected;
  } cases[] = {{-1, 4}, {3, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    cw.world.log.Clear();
    // The absent-key case has to run first, because the 3 written for the second case stays in the
    // store. That case then expects 4 + 3 = 7.
    if (c.stored >= 0) cw.world.store.SetInt(ProgressKeys::kHandcuff, c.stored);
    HandcuffPositionHandler& h = Load(4);
    ASSERT_EQ(int(h.handcuffs.size()), c.expected);
    EXPECT_EQ(HandcuffPositionHandler::handcuffCount, c.expected);
    EXPECT_GE(h.originalHandcuffPositions.size(), 110u);
    EXPECT_EQ(ChildIndexLines(), c.expected);
    for (int k = 0; k < c.expected; ++k) {
      SCOPED_TRACE(k);
      // One line for each index, together with the total checked above, rules out both repeated
      // and stray indices.
      EXPECT_EQ(cw.world.log.Count("child index " + std::to_string(k), LogLevel::Info), 1);
      EXPECT_EQ(Stacked(k).Position(), Slot(k).Position());
      EXPECT_EQ(Stacked(k).Parent(), h.Object().Child(0));
      EXPECT_EQ(Stacked(k).LocalRotation(), Quat::Euler(-20, 0, 0));
      EXPECT_TRUE(h.handcuffs[size_t(k)]->ToplandiMi());
      EXPECT_FALSE(Stacked(k).GetComponent<BoxCollider>()->Enabled());
    }
    // The stack is carried along.
    cw.scene().Find("Officer")->SetPosition({3, 0, 1});
    // No step runs between moving the officer and this check, so the handcuff has to follow
    // through its parents and not through a per-frame update.
    EXPECT_EQ(Stacked(0).Position(), Slot(0).Position());
  }
  EXPECT_EQ(cw.world.log.CountLevel(LogLevel::Error), 0);
}

TEST_F(Stack, MoreBoughtHandcuffsThanSlotsGoOnUpTheSameSpacing) {
  cw.world.store.SetInt(ProgressKeys::kHandcuff, 120);
  HandcuffPositionHandler& h = Load(4);
  ASSERT_EQ(h.handcuffs.size(), 124u);
  // Slots 108 and 109 are the top two of the first 110 and give the spacing that goes on above
  // them. Handcuff 112, for example, is expected three such steps above slot 109.
  Vec3 step = Slot(109).Position() - Slot(108).Position();
  for (int k = 110; k < 124; ++k) {
    SCOPED_TRACE(k);
    Vec3 want = Slot(109).Position() + step * float(k - 109);
    EXPECT_LT(Distance(Stacked(k).Position(), want), 1e-4f);
  }
  EXPECT_EQ(ChildIndexLines(), 124);
}

TEST_F(Stack, AHandcuffJoiningFliesToTheNextSlotWithOneVibration) {
  // One loose handcuff within reach of the stack, one out of it.
  struct Case {
    bool safeVibrate;
    PlatformChannel channel;
  } cases[] = {{false, PlatformChannel::VibratorPulse}, {true, PlatformChannel::DeviceVibration}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.safeVibrate);
    GameManager::safeVibrateOn = c.safeVibrate;
    // The first loose handcuff lies 0.5 from the officer on the ground plane (0.4 and 0.3 along
    // the axes), the second 6 away.
    HandcuffPositionHandler& h = Load(4, {{0.4f, 0.05f, 0.3f}, {6, 0.05f, 0}});
    cw.world.platform.Clear();
    cw.world.Step(2, kTick);  // a physics step or two
    ASSERT_EQ(h.handcuffs.size(), 5u);
    Handcuff& picked = *h.handcuffs[4];
    EXPECT_TRUE(picked.ToplandiMi());
    EXPECT_EQ(picked.Object().Parent(), &Child("CollectedHandcuffs"));
    // The slot follows from the place in the list: four were there, so the fifth has index 4 and
    // flies to slot 4.
    EXPECT_EQ(picked.sphereMovement->Target(), &Slot(4));
    auto calls = cw.world.platform.FeedbackCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].channel, c.channel);
    EXPECT_EQ(calls[0].value, c.safeVibrate ? 0 : 50);
    // A judge's or the upgrade spot's handcuff joins the same way.
    SceneObject* given = cw.scene().Spawn(cw.Get("handcuff"), {-5, 0, 5}, Quat());
    // Spawned far out of reach and handed over directly, so distance plays no part. List, parent
    // and vibration are checked before any step, as they must change within the call.
    h.TakeHandcuff(*given);
    EXPECT_EQ(h.handcuffs.size(), 6u);
    EXPECT_EQ(given->Parent(), &Child("CollectedHandcuffs"));
    EXPECT_EQ(cw.world.platform.FeedbackCalls().size(), 2u);
    // 40 ticks are 0.625 s, enough for both flights. The exact comparisons that follow require a
    // flight to end on the slot itself, not merely close to it.
    cw.world.Step(40, kTick);
    EXPECT_EQ(picked.Object().Position(), Slot(4).Position());
    EXPECT_EQ(given->Position(), Slot(5).Position());
    EXPECT_FALSE(picked.sphereMovement->isFlying);
    // The far one is still on the ground, and nothing else joined.
    EXPECT_EQ(h.handcuffs.size(), 6u);
    EXPECT_EQ(cw.world.platform.FeedbackCalls().size(), 2u);
  }
}

TEST_F(Stack, AnArrestSpendsTheTopAtOnceAndAnEmptyStackSpendsNothing) {
  HandcuffPositionHandler& h = Load(1);
  SceneObject& first = cw.scene().CreateObject("First");
  first.SetPosition({3, 0, 3});
  SceneObject& second = cw.scene().CreateObject("Second");
  // A Ref turns false once its object is destroyed, so the handcuff can still be asked about after
  // it has landed.
  Ref<SceneObject> spent(Stacked(0));
  // Two arrests complete in one physics step while the count still shows one.
  h.CriminalArrested(first);
  // With no step in between, handcuffCount still says 1 here. The second arrest must therefore be
  // judged by the list, which is already empty, or it would spend a handcuff that is gone.
  h.CriminalArrested(second);
  EXPECT_TRUE(h.handcuffs.empty());
  EXPECT_EQ(HandcuffPositionHandler::handcuffCount, 1);  // until the next frame
  EXPECT_EQ(spent->Parent(), nullptr);
  EXPECT_EQ(spent->GetComponent<HandcuffMovementHandler>()->Target(), &first);
  cw.world.Step(1, kTick);
  EXPECT_EQ(HandcuffPositionHandler::handcuffCount, 0);
  cw.world.Step(31, kTick);
  EXPECT_FALSE(spent);  // landed on the first and gone
  EXPECT_EQ(cw.scene().FindWithTag("Handcuff"), nullptr);
  EXPECT_EQ(cw.world.log.CountLevel(LogLevel::Error), 0);
}

TEST_F(Stack, TheDebugKeyAddsTenHandcuffsOnTheirSlotsWithoutFlightOrTilt) {
  HandcuffPositionHandler& h = Load(4);
  // Load has already logged a line for each of its four handcuffs; clearing them leaves the ten
  // from the key to be counted.
  cw.world.log.Clear();
  cw.world.platform.Clear();
  PressDebugKey();
  ASSERT_EQ(h.handcuffs.size(), 14u);
  EXPECT_EQ(ChildIndexLines(), 10);
  for (int k = 4; k < 14; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(cw.world.log.Count("child index " + std::to_string(k)), 1);
    EXPECT_EQ(Stacked(k).Position(), Slot(k).Position());
    EXPECT_EQ(Stacked(k).Parent(), h.Object().Child(0));
    EXPECT_EQ(Stacked(k).Rotation(), Quat::Identity());
    EXPECT_FALSE(h.handcuffs[size_t(k)]->sphereMovement->isFlying);
  }
  EXPECT_TRUE(cw.world.platform.FeedbackCalls().empty());
  // Off while the stack is disabled.
  h.SetEnabled(false);
  PressDebugKey();
  EXPECT_EQ(h.handcuffs.size(), 14u);
}

TEST_F(Stack, AStoredCountBelowZeroStartsWithTheScenesCountAndOneWarning) {
  // Here -1 is really stored, unlike in the first test, where it stands for an absent key.
  // INT32_MIN covers the far end of the range.
  for (int stored : {-1, INT32_MIN}) {
    SCOPED_TRACE(stored);
    cw.world.log.Clear();
    cw.world.store.SetInt(ProgressKeys::kHandcuff, stored);
    HandcuffPositionHandler& h = Load(4);
    EXPECT_EQ(int(h.handcuffs.size()), 4);
    EXPECT_EQ(HandcuffPositionHandler::handcuffCount, 4);
    EXPECT_EQ(cw.world.log.CountLevel(LogLevel::Warning), 1);
  }
}

TEST_F(Stack, AHugeStoredCountFillsABoundedStackWithOneWarningAndIsKept) {
  // The two values fail differently: INT32_MAX plus the scene's 4 would overflow an int, while
  // 2000000000 plus 4 still fits and has to be stopped by the cap.
  for (int stored : {2000000000, INT32_MAX}) {
    SCOPED_TRACE(stored);
    cw.world.log.Clear();
    cw.world.store.SetInt(ProgressKeys::kHandcuff, stored);
    HandcuffPositionHandler& h = Load(4);
    EXPECT_EQ(int(h.handcuffs.size()), HandcuffPositionHandler::kMaxStartFill);
    EXPECT_EQ(cw.world.log.CountLevel(LogLevel::Warning), 1);
    // The cap limits the stack built in the scene, not the player's progress, so the stored number
    // must come through unchanged.
    EXPECT_EQ(cw.world.store.GetInt(ProgressKeys::kHandcuff), stored);
    // The trim above a hundred keeps its pace: at most one per 3 s.
    cw.world.Step(int(3 / kTick) + 2, kTick);
    EXPECT_GE(int(h.handcuffs.size()), HandcuffPositionHandler::kMaxStartFill - 2);
  }
}

TEST_F(Stack, AStackOverAHundredIsTrimmedOneEveryThreeSecondsToTheDestroyer) {
  HandcuffPositionHandler& h = Load(95);
  // 200 ticks are 3.125 s. With 95 handcuffs nothing is trimmed meanwhile, but the timer has run
  // out, so the first trim comes on the very next frame once the key lifts the stack to 105.
  cw.world.Step(200, kTick);  // past the first 3 s: the timer runs on below 0
  PressDebugKey();
  ASSERT_EQ(h.handcuffs.size(), 105u);
  SceneObject& destroyer = *cw.scene().Find("HandcuffDestroyer");
  std::vector<int> trimFrames;
  size_t size = h.handcuffs.size();
  // The fifth trim falls on frame 1 + 4 * 193 = 773. The frames left would hold three more, so a
  // trim that failed to stop at a hundred would show.
  for (int frame = 1; frame <= 1400; ++frame) {
    // Taken before the step, because a trimmed handcuff is no longer in the list afterwards.
    Ref<SceneObject> top(Stacked(int(h.handcuffs.size()) - 1));
    cw.world.Step(1, kTick);
    if (h.handcuffs.size() == size) continue;
    ASSERT_EQ(h.handcuffs.size(), size - 1);
    size = h.handcuffs.size();
    trimFrames.push_back(frame);
    // The top flies off to the destroyer and vanishes there.
    ASSERT_TRUE(top);
    EXPECT_EQ(top->Parent(), nullptr);
    EXPECT_EQ(top->GetComponent<HandcuffMovementHandler>()->Target(), &destroyer);
    cw.world.Step(32, kTick);
    // The 32 ticks spent on the flight are added to the counter, so trimFrames keeps holding true
    // tick numbers.
    frame += 32;
    EXPECT_FALSE(top);
  }
  // At once, then every 3 s (the first frame with the timer below 0), then never again.
  ASSERT_EQ(trimFrames.size(), 5u);
  EXPECT_EQ(trimFrames[0], 1);
  // 192 ticks bring the timer from 3 to exactly 0, which is not yet below it; the next tick is,
  // hence 193.
  for (size_t i = 1; i < trimFrames.size(); ++i) EXPECT_EQ(trimFrames[i] - trimFrames[i - 1], 193);
  EXPECT_EQ(h.handcuffs.size(), 100u);
  EXPECT_EQ(HandcuffPositionHandler::handcuffCount, 100);
}

}  // namespace
}  // namespace pt
