// The timing rows of the engine contract: sequences, delayed calls, time scale 0, fixed steps.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Sequence.h"
#include "engine/input/InputSystem.h"
#include "tests/support/Probe.h"
#include "tests/support/World.h"

namespace pt::test {
namespace {

// A component whose sequences write down the frame each step resumes in.
class Stepper : public Component {
  PT_COMPONENT(Stepper)
 public:
  std::vector<std::string> log;
  int fixedSteps = 0;

  void Note(const std::string& what) {
    // The frame is the one current at the call, so work run between two steps is logged under the
    // last finished frame.
    log.push_back(what + "@" + std::to_string(GetTime().frameCount));
  }
  Sequence ThreeFrames() {
    Note("begin");
    for (int i = 0; i < 3; ++i) {
      co_await NextFrame{};
      Note("next");
    }
  }
  Sequence EndOfFrames() {
    co_await EndOfFrame{};
    Note("end");
    co_await EndOfFrame{};
    Note("end");
  }
  Sequence Wait(float s) {
    co_await Seconds{s};
    Note("waited");
  }
  Sequence UnscaledWait(float s) {
    co_await UnscaledSeconds{s};
    Note("unscaled");
  }
  // Switches its own owner off while it is running: the code up to the next wait still runs, and
  // nothing after it.
  Sequence DisableSelfThenContinue() {
    Note("before");
    SetEnabled(false);
    co_await NextFrame{};
    Note("after");
  }
  void Ping() { Note("ping"); }
  // Invoke finds methods by this registered name; a name not listed here logs an error instead.
  static void Reflect(TypeBuilder<Stepper>& t) { t.Method("Ping", &Stepper::Ping); }
};

class Timing : public testing::Test {
 protected:
  Stepper& Make(bool active = true) {
    world.Load([&](Scene& s) {
      SceneObject& o = s.CreateObject("stepper");
      o.AddComponent<Stepper>();
      o.SetActive(active);
    });
    return *world.scene().Find("stepper", true)->GetComponent<Stepper>();
  }
  World world;
};

using Log = std::vector<std::string>;

TEST_F(Timing, ThreeNextFramesResumeOnTheFourthFrame) {
  Stepper& s = Make();
  world.Step();  // frame 1
  // StartSequence runs the body up to its first wait at once, so begin is logged in frame 1 and
  // the three waits end in frames 2, 3 and 4. The fifth frame adds nothing.
  s.StartSequence(s.ThreeFrames());
  world.Step(4);
  EXPECT_EQ(s.log, (Log{"begin@1", "next@2", "next@3", "next@4"}));
  EXPECT_EQ(s.RunningSequenceCount(), 0);
}

TEST_F(Timing, EndOfFrameResumesThisFrameThenTheNext) {
  Stepper& s = Make();
  world.Step();
  s.StartSequence(s.EndOfFrames());
  world.Step(1);  // frame 2: started before it, so its end is frame 2's
  world.Step(1);
  EXPECT_EQ(s.log, (Log{"end@2", "end@3"}));
}

TEST_F(Timing, SecondsCountScaledFrames) {
  struct Case {
    float seconds;
    int wakeFrame;  // frames after the start
  } cases[] = {{0.5f, 30}, {0.51f, 31}, {1.0f, 60}, {0.001f, 1}};
  // At 1/60 s a frame, 0.51 s is 30.6 frames and wakes in the 31st; even 0.001 s takes one whole
  // frame.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    World w;
    w.Load([](Scene& sc) { sc.CreateObject("s").AddComponent<Stepper>(); });
    Stepper& s = *w.scene().Find("s")->GetComponent<Stepper>();
    s.StartSequence(s.Wait(c.seconds));
    w.Step(c.wakeFrame - 1);
    EXPECT_TRUE(s.log.empty());
    w.Step(1);
    EXPECT_EQ(s.log, (Log{"waited@" + std::to_string(c.wakeFrame)}));
  }
}

TEST_F(Timing, ZeroSecondsDoesNotWait) {
  Stepper& s = Make();
  world.Step();
  s.StartSequence(s.Wait(0));
  // A wait of zero does not suspend at all: the line is logged before StartSequence returns, with
  // no step in between.
  EXPECT_EQ(s.log, (Log{"waited@1"}));
}

TEST_F(Timing, SequencesEndWhenTheirComponentIsDisabledOrDestroyed) {
  Stepper& s = Make();
  world.Step();
  s.StartSequence(s.ThreeFrames());
  world.Step();
  s.Object().SetActive(false);
  // Enabling the object again does not revive the sequence that the disabling ended, so next@3 is
  // missing.
  s.Object().SetActive(true);
  world.Step(3);
  EXPECT_EQ(s.log, (Log{"begin@1", "next@2"}));

  s.StartSequence(s.Wait(0.1f));
  world.scene().Destroy(s.Object());
  world.Step(20);  // the freed component's sequence must not resume
  // s refers to a freed component by now, so the check asks the scene rather than s.log.
  EXPECT_EQ(world.scene().ObjectCount(), 0u);
}

TEST_F(Timing, ASequenceThatDisablesItsOwnerStopsAtItsNextWait) {
  Stepper& s = Make();
  world.Step();
  s.StartSequence(s.DisableSelfThenContinue());
  world.Step(2);
  EXPECT_EQ(s.log, (Log{"before@1"}));
  EXPECT_EQ(s.RunningSequenceCount(), 0);
}

TEST_F(Timing, DelayedCallsSurviveDeactivationAndDieWithDestruction) {
  Stepper& s = Make();
  world.Step();
  s.Invoke("Ping", 0.1f);
  s.Object().SetActive(false);
  EXPECT_TRUE(s.IsInvoking("Ping"));
  // The call was made after frame 1, and 0.1 s is 6 frames, so it falls due in frame 7 although
  // the object is inactive.
  world.Step(6);
  EXPECT_EQ(s.log, (Log{"ping@7"}));

  s.Object().SetActive(true);
  s.Invoke("Ping", 0.1f);
  world.scene().Destroy(s.Object());
  world.Step(10);
  EXPECT_EQ(world.scene().ObjectCount(), 0u);
}

TEST_F(Timing, DelayedCallsCancelAndRepeatAndRefuseUnknownNames) {
  Stepper& s = Make();
  world.Step();
  s.InvokeRepeating("Ping", 0, 0.05f);
  world.Step(7);  // due at once, then every 0.05 s from the previous due time
  s.CancelInvoke("Ping");
  world.Step(10);
  // The first call is due at 1/60 s, when it was set, and runs in frame 2. Adding 0.05 s to the
  // due time, not to the frame that ran it, gives 4/60 s and 7/60 s, so frames 4 and 7.
  EXPECT_EQ(s.log, (Log{"ping@2", "ping@4", "ping@7"}));
  s.Invoke("NoSuchMethod", 0);
  EXPECT_EQ(world.log.CountLevel(LogLevel::Error), 1);
}

TEST_F(Timing, TimeScaleZeroHoldsStepsWaitsAndCallsButNotFrames) {
  Stepper& s = Make();
  world.Step();
  world.runtime.SetTimeScale(0);
  s.StartSequence(s.Wait(0.05f));
  s.StartSequence(s.UnscaledWait(0.05f));
  s.StartSequence(s.ThreeFrames());
  s.Invoke("Ping", 0.01f);
  world.Step(10);
  // Frame waits and the unscaled wait go on: 0.05 s is 3 frames, so it ends in frame 4. The scaled
  // wait and the delayed call stay pending.
  EXPECT_EQ(s.log, (Log{"begin@1", "next@2", "next@3", "next@4", "unscaled@4"}));
  EXPECT_EQ(world.runtime.GetTime().delta, 0);
  world.runtime.SetTimeScale(1);
  // These are frames 12 to 14. The 0.01 s call falls due in the first of them, the 0.05 s wait in
  // the third.
  world.Step(3);
  EXPECT_EQ(s.log.size(), 7u);
  EXPECT_EQ(s.log[5], "ping@12");
  EXPECT_EQ(s.log[6], "waited@14");
}

// Counts fixed steps through a scene service, the way physics runs.
class StepCounter : public SceneService {
 public:
  explicit StepCounter(Scene&) {}
  void OnFixedStep(float dt) override {
    ++steps;
    total += dt;
  }
  int steps = 0;
  float total = 0;
};

TEST_F(Timing, FixedStepsAreFloatSumsOfTwentyMilliseconds) {
  struct Case {
    float dt;
    int frames;
  } cases[] = {{1.0f / 60, 60}, {0.02f, 50}, {0.1f, 10}, {0.5f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    World w;
    w.runtime.AddSceneService<StepCounter>();
    w.Load([](Scene&) {});
    w.Step(c.frames, c.dt);
    // The expected count comes from the same float arithmetic.
    float acc = 0;
    int expected = 0;
    for (int i = 0; i < c.frames; ++i) {
      acc += c.dt;
      // A while, not an if: a frame of 0.5 s holds about 25 steps, and the remainder carries over
      // to the next frame. No cap applies, so the runtime has to run them all.
      while (acc >= 0.02f) {
        acc -= 0.02f;
        ++expected;
      }
    }
    EXPECT_EQ(w.scene().FindService<StepCounter>()->steps, expected);
  }
  World w;
  w.runtime.AddSceneService<StepCounter>();
  w.Load([](Scene&) {});
  w.runtime.SetTimeScale(0);
  w.Step(30);
  EXPECT_EQ(w.scene().FindService<StepCounter>()->steps, 0);
}

// The frame's input steps and the work after them, written down in the order they run.
std::vector<std::string>* stepLog = nullptr;

class InputStepRecorder : public FrameInput {
 public:
  void ReadDevices() override { stepLog->push_back("devices"); }
  void ApplyVirtualControls() override { stepLog->push_back("virtual"); }
};

class DispatchRecorder : public SceneService {
 public:
  explicit DispatchRecorder(Scene&) {}
  void OnInterfaceDispatch() override { stepLog->push_back("dispatch"); }
};

class TickRecorder : public Component {
  PT_COMPONENT(TickRecorder)
 protected:
  void OnTick() override { stepLog->push_back("tick"); }
};

TEST(Frame, InputStepsRunOnceEachInOrderBeforeTheTicks) {
  std::vector<std::string> log;
  stepLog = &log;
  World w;
  InputStepRecorder input;
  w.runtime.SetFrameInput(&input);
  w.runtime.AddSceneService<DispatchRecorder>();
  w.Load([](Scene& s) { s.CreateObject("T").AddComponent<TickRecorder>(); });
  w.Step(3);
  std::vector<std::string> frame = {"devices", "dispatch", "virtual", "tick"};
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(log, expected);
  // At time scale 0 input still runs (and ticks, with delta time 0).
  log.clear();
  w.runtime.SetTimeScale(0);
  w.Step(1);
  EXPECT_EQ(log, frame);
  // input is declared after w and so is destroyed before it; the runtime gets its own input system
  // back so that it does not keep a dead pointer.
  w.runtime.SetFrameInput(&w.runtime.Get<InputSystem>());
  stepLog = nullptr;
}

TEST(Random, SameSeedSameSequenceAndRangesInBounds) {
  Random a(7), b(7);
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(10, 21);
    EXPECT_EQ(x, b.Range(10, 21));
    EXPECT_GE(x, 10);
    // The upper bound of the integer range is excluded, so 21 must not come up; the float checks
    // below allow both ends.
    EXPECT_LE(x, 20);
    float f = a.Range(-1.0f, 1.0f);
    // Draws from b as well, so both generators stay in step for the next comparison.
    b.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  // An empty range returns its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace pt::test
