/*
 * Steps an AnimationPlayer by hand, with no scene, through small graphs parsed from JSON text. The
 * player tests set parameters, call Advance and then check the state, the time spent in it or the
 * pose. The last two tests cover the graph parser instead: the messages it gives for faulty graphs
 * and for a file that can't be opened.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationPlayer.h"
#include "engine/content/DataReader.h"
#include "engine/core/Log.h"

namespace pt {
namespace {

// "any" includes Attack itself, which the restart test relies on. Attack is left for Idle by exit
// time alone, with no condition to set.
constexpr char kGraph[] = R"({
  "parameters": {"isRunning": "bool", "Attack": "trigger"},
  "entry": "Idle",
  "states": {"Idle": {"clip": "Idle"}, "Run": {"clip": "Run"}, "Attack": {"clip": "ArrestAttack"}},
  "transitions": [
    {"from": "any", "to": "Attack", "when": [{"trigger": "Attack"}]},
    {"from": "Idle", "to": "Run", "when": [{"param": "isRunning", "is": true}]},
    {"from": "Run", "to": "Idle", "when": [{"param": "isRunning", "is": false}]},
    {"from": "Attack", "to": "Idle", "exitTime": 1.0}
  ]
})";

// A failed parse is recorded with EXPECT, since ASSERT can't be used in a function that returns a
// value, and the caller gets null. The player is given only a raw pointer, so each test keeps the
// returned graph in a local declared before the player, which makes it outlive the player.
std::shared_ptr<const AnimationGraph> ParseGraph(const std::string& text) {
  DataReader reader("test.json");
  std::optional<AnimationGraph> g = AnimationGraph::Parse(Json::parse(text), reader);
  EXPECT_TRUE(g) << reader.Error();
  if (!g) return nullptr;
  g->name = "test";
  return std::make_shared<const AnimationGraph>(std::move(*g));
}

// Runs frames of dt until seconds of game time have passed.
void Play(AnimationPlayer& player, float seconds, float dt = 0.02f) {
  // The small tolerance keeps rounding in the summed t from adding a frame: 0.1 seconds at 0.02
  // gives five advances.
  for (float t = 0; t < seconds - 1e-6f; t += dt) player.Advance(dt);
}

TEST(AnimationPlayer, TriggerFiresOneTransitionOnceAndIsConsumed) {
  auto graph = ParseGraph(kGraph);
  AnimationPlayer player(graph.get());
  player.SetTrigger("Attack");
  player.SetTrigger("Attack");  // setting it twice is still one trigger
  player.Advance(0.02f);
  EXPECT_EQ(player.StateName(), "Attack");
  EXPECT_FALSE(player.GetBool("Attack"));

  // The clip plays through without restarting, then the exit time takes it back to idle.
  double last = player.StateTime();
  // The bound of 40 frames, 0.8 seconds, ends the loop even if the state never changes; the check
  // after it then fails. Times are compared only within Attack, because a change of state starts a
  // new count.
  for (int i = 0; i < 40 && player.StateName() == "Attack"; ++i) {
    player.Advance(0.02f);
    if (player.StateName() == "Attack") {
      EXPECT_GT(player.StateTime(), last);
    }
    last = player.StateTime();
  }
  EXPECT_EQ(player.StateName(), "Idle");
  // Another second in Idle shows that setting the trigger twice left no second attack waiting.
  Play(player, 1.0f);
  EXPECT_EQ(player.StateName(), "Idle");
}

TEST(AnimationPlayer, TriggerFromAnyStateRestartsAOneShot) {
  auto graph = ParseGraph(kGraph);
  AnimationPlayer player(graph.get());
  player.SetTrigger("Attack");
  Play(player, 0.3f);
  ASSERT_EQ(player.StateName(), "Attack");
  EXPECT_GT(player.StateTime(), 0.2);
  player.SetTrigger("Attack");
  player.Advance(0.02f);
  EXPECT_EQ(player.StateName(), "Attack");
  // The name is the same before and after, so only the time shows the restart. It is below 0.01
  // although the frame lasted 0.02, so the frame that fires the transition isn't counted in full
  // toward the new state.
  EXPECT_LT(player.StateTime(), 0.01);
}

TEST(AnimationPlayer, BoolSwitchesRunAndIdle) {
  auto graph = ParseGraph(kGraph);
  AnimationPlayer player(graph.get());
  struct Step {
    bool running;
    std::string_view state;
  } steps[] = {{true, "Run"}, {true, "Run"}, {false, "Idle"}, {false, "Idle"}, {true, "Run"}};
  // The repeated values check that an unchanged bool keeps its state instead of switching back.
  for (const Step& s : steps) {
    player.SetBool("isRunning", s.running);
    Play(player, 0.1f);
    EXPECT_EQ(player.StateName(), s.state);
    EXPECT_EQ(player.GetBool("isRunning"), s.running);
  }
  // Running swings the legs; standing barely moves them.
  auto widestStride = [&] {
    // The peak over 30 frames, 0.6 seconds, is taken because a single frame could catch the leg
    // near its rest pose.
    float widest = 0;
    for (int i = 0; i < 30; ++i) {
      player.Advance(0.02f);
      widest = std::max(widest, Angle(player.CurrentPose()[BodyPart::LegL].turn, Quat{}));
    }
    return widest;
  };
  EXPECT_GT(widestStride(), 30.0f);
  // The lambda does the advancing, so its first frame must already leave Run; one running pose
  // with a wide stride would break the limit of 1.
  player.SetBool("isRunning", false);
  EXPECT_LT(widestStride(), 1.0f);
}

TEST(AnimationPlayer, SpeedZeroFreezesAndOneResumes) {
  auto graph = ParseGraph(kGraph);
  AnimationPlayer player(graph.get());
  player.SetBool("isRunning", true);
  Play(player, 0.1f);
  // Held by value, so that later advances can't alter what the pose is compared with.
  const BodyPose frozen = player.CurrentPose();
  const double time = player.StateTime();

  player.SetSpeed(0);
  player.SetTrigger("Attack");  // waits: no transition fires while frozen
  Play(player, 1.0f);
  EXPECT_EQ(player.CurrentPose(), frozen);
  EXPECT_EQ(player.StateTime(), time);
  EXPECT_EQ(player.StateName(), "Run");
  EXPECT_TRUE(player.GetBool("Attack"));

  // A paused game (no time passing) stands still at any speed.
  player.SetSpeed(1);
  // Attack is still pending here, and even so a step of zero must leave the pose as it was.
  player.Advance(0);
  EXPECT_EQ(player.CurrentPose(), frozen);

  player.Advance(0.02f);
  EXPECT_EQ(player.StateName(), "Attack");
  player.ResetTrigger("Attack");
  Play(player, 0.1f);
  EXPECT_NE(player.CurrentPose(), frozen);
}

TEST(AnimationPlayer, PlaybackSpeedScalesClipTime) {
  auto graph = ParseGraph(kGraph);
  AnimationPlayer player(graph.get());
  player.SetSpeed(2);
  // 25 frames of 0.02 at speed 2 make 1.0 second of clip time; the tolerance absorbs rounding.
  Play(player, 0.5f);
  EXPECT_NEAR(player.StateTime(), 1.0, 1e-4);
}

TEST(AnimationPlayer, IntAndFloatConditions) {
  struct Case {
    const char* type;
    const char* op;
    const char* threshold;
    double value;
    bool fires;
  } cases[] = {
      {"int", ">=", "3", 3, true},       {"int", ">=", "3", 2, false},
      {"int", "==", "2", 2, true},       {"int", "!=", "2", 2, false},
      {"int", "<", "0", -1, true},       {"float", "<", "0.5", 0.4, true},
      {"float", ">", "0.5", 0.5, false}, {"float", "<=", "0.5", 0.5, true},
  };
  // Each row builds its own graph and player, so no value carries over, and a single frame decides
  // whether B is reached. Several rows sit exactly on the threshold: 0.5 is not above 0.5 but does
  // satisfy "<=", and it has an exact float form, so rounding plays no part.
  for (const Case& c : cases) {
    // The operator becomes the JSON key and the threshold its bare value, so the first row's
    // condition reads {"param": "x", ">=": 3}.
    std::string text = std::string(R"({"parameters": {"x": ")") + c.type + R"("},
      "entry": "A", "states": {"A": {"clip": "Idle"}, "B": {"clip": "Run"}},
      "transitions": [{"from": "A", "to": "B", "when": [{"param": "x", ")" +
                       c.op + "\": " + c.threshold + "}]}]}";
    auto graph = ParseGraph(text);
    AnimationPlayer player(graph.get());
    if (std::string_view(c.type) == "int") {
      player.SetInteger("x", static_cast<int>(c.value));
    } else {
      player.SetFloat("x", static_cast<float>(c.value));
    }
    player.Advance(0.02f);
    EXPECT_EQ(player.StateName() == "B", c.fires)
        << c.type << " " << c.value << " " << c.op << " " << c.threshold;
  }
}

TEST(AnimationPlayer, UnknownParameterWarnsOnceAndChangesNothing) {
  auto graph = ParseGraph(kGraph);
  AnimationPlayer player(graph.get());
  LogCapture log;
  player.SetBool("nope", true);
  player.SetBool("nope", true);
  player.SetTrigger("isRunning");  // a bool, not a trigger
  // Three calls give two warnings: one for the first "nope", none for its repeat, and one for the
  // trigger call on a bool.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains("\"nope\""));
  EXPECT_FALSE(player.GetBool("isRunning"));
  player.Advance(0.02f);
  EXPECT_EQ(player.StateName(), "Idle");
}

TEST(AnimationPlayer, FadeBlendsFromTheOldPose) {
  std::string text = kGraph;
  // The text searched for is 13 characters long and first occurs in the transition from Idle to
  // Run, so the fade goes inside that object. A changed layout of kGraph would break the search.
  text.replace(text.find(R"("is": true}]})"), 13, R"("is": true}], "fade": 0.2})");
  auto graph = ParseGraph(text);
  AnimationPlayer player(graph.get());
  player.SetBool("isRunning", true);
  player.Advance(0.02f);
  // One frame of 0.02 is well inside the 0.2 fade, and the 0.3 seconds that follow outlast it.
  EXPECT_TRUE(player.InTransition());
  Play(player, 0.3f);
  EXPECT_FALSE(player.InTransition());
  EXPECT_EQ(player.StateName(), "Run");
}

TEST(AnimationGraph, FaultsNameThePointer) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"entry": "A", "states": {"A": {"clip": "Dance"}}})",
       "test.json: /states/A/clip: no clip named \"Dance\""},
      {R"({"entry": "A", "states": {"A": {"clip": "Idle", "speed": "fast"}}})",
       "test.json: /states/A/speed: expected a number, got \"fast\""},
      {R"({"entry": "B", "states": {"A": {"clip": "Idle"}}})",
       "test.json: /entry: no state named \"B\""},
      {R"({"states": {"A": {"clip": "Idle"}}})", "test.json: /: missing \"entry\""},
      {R"({"entry": "A", "states": {"A": {"clip": "Idle"}},
           "transitions": [{"from": "A", "to": "Z", "exitTime": 1}]})",
       "test.json: /transitions/0/to: no state named \"Z\""},
      {R"({"parameters": {"run": "bool"}, "entry": "A", "states": {"A": {"clip": "Idle"}},
           "transitions": [{"from": "A", "to": "A", "when": [{"trigger": "run"}]}]})",
       "test.json: /transitions/0/when/0/trigger: no trigger parameter named \"run\""},
      {R"({"parameters": {"run": "bool"}, "entry": "A", "states": {"A": {"clip": "Idle"}},
           "transitions": [{"from": "A", "to": "A", "when": [{"param": "run", "==": 1}]}]})",
       "test.json: /transitions/0/when/0/==: unknown key"},
      {R"({"parameters": {"n": "int"}, "entry": "A", "states": {"A": {"clip": "Idle"}},
           "transitions": [{"from": "A", "to": "A", "when": [{"param": "n", ">": 1.5}]}]})",
       "test.json: /transitions/0/when/0/>: expected an integer, got 1.5"},
      {R"({"entry": "A", "states": {"A": {"clip": "Idle"}},
           "transitions": [{"from": "any", "to": "A"}]})",
       "test.json: /transitions/0: a transition needs a condition or an exit time"},
      {R"({"parameters": {"x": "double"}, "entry": "A", "states": {"A": {"clip": "Idle"}}})",
       "test.json: /parameters/x: expected \"bool\", \"trigger\", \"int\" or \"float\", got "
       "\"double\""},
      {R"({"entry": "A", "state": {}})", "test.json: /state: unknown key"},
  };
  // Each row is compared with the whole message, made of the reader's name, the path to the faulty
  // element and the reason. A new reader per row keeps one row's error out of the next.
  for (const Case& c : cases) {
    DataReader reader("test.json");
    EXPECT_FALSE(AnimationGraph::Parse(Json::parse(c.json), reader)) << c.json;
    EXPECT_EQ(reader.Error(), c.error);
  }
}

TEST(AnimationGraph, LoadFileReportsTheFile) {
  std::string error;
  EXPECT_FALSE(AnimationGraph::LoadFile("no/such/graph.json", error));
  // Here the message starts with the path passed in, and it arrives through the error argument.
  EXPECT_EQ(error, "no/such/graph.json: cannot open the file");
}

}  // namespace
}  // namespace pt
