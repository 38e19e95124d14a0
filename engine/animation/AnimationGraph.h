#pragma once
// An animation state graph, read from a file in content/animation/:
//
//   {
//     "parameters": {"isRunning": "bool", "ArrestAttack": "trigger", "level": "int", "w": "float"},
//     "entry": "Idle",
//     "states": {"Idle": {"clip": "Idle"}, "Run": {"clip": "Run", "speed": 1.2}},
//     "transitions": [
//       {"from": "Idle", "to": "Run", "when": [{"param": "isRunning", "is": true}], "fade": 0.1},
//       {"from": "any", "to": "Hit", "when": [{"trigger": "ArrestAttack"}]},
//       {"from": "Hit", "to": "Idle", "exitTime": 1.0},
//       {"from": "Idle", "to": "Tired", "when": [{"param": "level", ">=": 3}]}
//     ]
//   }
//
// Parameters start at false / 0. A condition is a trigger that is set, a bool that "is" a value,
// or an int or float compared with "==", "!=", ">", "<", ">=" or "<=". A transition fires when all
// its conditions hold and, with an exit time, once the state has played that many cycles of its
// clip (1.0 = the end of a one-shot). Transitions from "any" are tried first, in file order, then
// those of the current state; one that comes from "any" and leads to the current state fires only
// with a trigger (it restarts the state) so a bool can't restart a clip every frame.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Clip.h"
#include "engine/content/ResourceField.h"

namespace pt {

class DataReader;

enum class AnimParamType : uint8_t { Bool, Trigger, Int, Float };

enum class AnimCompare : uint8_t {
  TriggerSet,
  Is,
  Equal,
  NotEqual,
  Greater,
  Less,
  GreaterEqual,
  LessEqual
};

struct AnimParam {
  std::string name;
  AnimParamType type = AnimParamType::Bool;
};

struct AnimCondition {
  int param = 0;  // index into the graph's parameters
  AnimCompare op = AnimCompare::TriggerSet;
  double value = 0;  // bools: 1 or 0
};

struct AnimState {
  std::string name;
  const Clip* clip = nullptr;  // never null in a parsed graph
  float speed = 1;             // multiplies the controller's playback speed; >= 0
};

struct AnimTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index, or kAnyState
  int to = 0;
  std::vector<AnimCondition> conditions;
  float exitTime = -1;  // clip cycles played before it may fire; negative: none
  float fade = 0;       // seconds of cross-fade from the old state's pose
};

class AnimationGraph : public Resource {
 public:
  // Reads a graph document; nullopt with the fault recorded in reader.
  static std::optional<AnimationGraph> Parse(const Json& doc, DataReader& reader);
  // Reads a graph file; on failure nullptr and error names the file and the JSON pointer.
  static std::shared_ptr<const AnimationGraph> LoadFile(const std::string& path,
                                                        std::string& error);

  std::string name;  // the file's stem ("officer"), or what the caller chose
  std::vector<AnimParam> params;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  int entry = 0;

  int FindParam(std::string_view paramName) const;  // -1 if absent
  int FindState(std::string_view stateName) const;  // -1 if absent
};

// Teaches resources to load "animation" by name from root/animation/NAME.json. Content calls it
// for every runtime it hooks up; tests without content call it directly.
void InstallAnimationResources(Resources& resources);

// Written in content as the graph's name ("officer" for content/animation/officer.json).
template <>
struct FieldTraits<const AnimationGraph*> : ResourceFieldTraits<AnimationGraph, kAnimationKind> {};

}  // namespace pt
