#pragma once
// Runs one animation graph: the parameter values, the current state and its time, cross-fades,
// and the pose that comes out. Knows nothing of scene objects; the animation controller component
// feeds it the frame's delta time and puts its pose on the model's parts.

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationGraph.h"
#include "engine/animation/BodyPose.h"

namespace pt {

class AnimationPlayer {
 public:
  AnimationPlayer() = default;
  // The graph is not owned: it must outlive the player (the runtime's resources hold graphs
  // for the runtime's life).
  explicit AnimationPlayer(const AnimationGraph* graph) { SetGraph(graph); }

  // Starts the graph afresh: entry state at time 0, every parameter false / 0. Null: rest pose.
  void SetGraph(const AnimationGraph* graph);
  const AnimationGraph* Graph() const { return graph_; }
  // Jumps to a state at time 0, without a fade; false (nothing changes) if there is none.
  bool Play(std::string_view state);

  // Parameters. A name the graph lacks, or has with another type, logs one warning (once per
  // name) and changes nothing. A trigger stays set until a transition that tests it fires.
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  // Bools and triggers (set and not yet consumed); false for an unknown name.
  bool GetBool(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  // The value of the graph's parameter i: 0 or 1 for bools and triggers.
  double ParamValue(size_t i) const {
    return i < values_.size() ? (IsFlag(i) ? (values_[i].flag ? 1.0 : 0.0) : values_[i].number) : 0;
  }

  // Playback speed: 1 normal, 0 freezes time, transitions and pose. Negative reads as 0.
  void SetSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }
  float Speed() const { return speed_; }

  // Advances by dt seconds of game time (0 while the game is paused), fires at most one
  // transition, and evaluates the pose. With no time passing nothing changes and it returns
  // false.
  bool Advance(float dt);

  const BodyPose& CurrentPose() const { return pose_; }
  // The current state's name; empty without a graph.
  std::string_view StateName() const;
  // Seconds of clip time in the current state (state speed included).
  double StateTime() const { return stateTime_; }
  // Clip cycles played in the current state (1 = a one-shot's end).
  float NormalizedTime() const;
  bool InTransition() const { return fadeLength_ > 0; }

 private:
  struct Value {
    double number = 0;  // ints and floats
    bool flag = false;  // bools and triggers
  };

  bool IsFlag(size_t i) const {
    AnimParamType t = graph_->params[i].type;
    return t == AnimParamType::Bool || t == AnimParamType::Trigger;
  }
  int Param(std::string_view name, AnimParamType type, bool isSet) const;
  bool Holds(const AnimCondition& c) const;
  const AnimTransition* NextTransition() const;
  void Fire(const AnimTransition& t);
  void EvaluatePose();

  const AnimationGraph* graph_ = nullptr;
  std::vector<Value> values_;
  mutable std::vector<std::string> warned_;
  float speed_ = 1;
  int state_ = 0;
  double stateTime_ = 0;
  int fromState_ = 0;  // the state faded out of while fadeLength_ > 0
  double fromTime_ = 0;
  float fadeElapsed_ = 0, fadeLength_ = 0;
  BodyPose pose_;
};

}  // namespace pt
