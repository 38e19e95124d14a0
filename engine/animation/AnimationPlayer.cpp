/*
 * Steps a graph through time and works out the pose. Advance adds time to the current state and to
 * one being faded out, NextTransition looks for a transition that is ready, Fire switches to it,
 * and EvaluatePose samples the clips last, so the pose shows the state just entered. Setters find
 * their slot in values_ through Param, and Holds reads the same slots when conditions are tested.
 */
#include "engine/animation/AnimationPlayer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace pt {

namespace {

std::string_view TypeName(AnimParamType t) {
  switch (t) {
    case AnimParamType::Bool:
      return "bool";
    case AnimParamType::Trigger:
      return "trigger";
    case AnimParamType::Int:
      return "int";
    case AnimParamType::Float:
      return "float";
  }
  return "?";
}

}  // namespace

void AnimationPlayer::SetGraph(const AnimationGraph* graph) {
  graph_ = graph;
  // One value per parameter, in the same order, so a parameter's index serves both lists. speed_
  // isn't reset here and carries over to the new graph.
  values_.assign(graph_ ? graph_->params.size() : 0, Value{});
  warned_.clear();
  state_ = graph_ ? graph_->entry : 0;
  stateTime_ = 0;
  fadeElapsed_ = fadeLength_ = 0;
  EvaluatePose();
}

bool AnimationPlayer::Play(std::string_view state) {
  int i = graph_ ? graph_->FindState(state) : -1;
  if (i < 0) return false;
  state_ = i;
  stateTime_ = 0;
  // Ends a fade in progress; otherwise EvaluatePose would mix fromState_ into the state jumped to.
  fadeLength_ = 0;
  EvaluatePose();
  return true;
}

int AnimationPlayer::Param(std::string_view name, AnimParamType type, bool isSet) const {
  int i = graph_ ? graph_->FindParam(name) : -1;
  if (i >= 0 && graph_->params[i].type == type) return i;
  // Reads of a trigger through GetBool are fine: triggers are flags too.
  if (i >= 0 && !isSet && type == AnimParamType::Bool &&
      graph_->params[i].type == AnimParamType::Trigger) {
    return i;
  }
  // Reads stay quiet. Setters warn by name alone, so a second wrong type under the same name logs
  // nothing.
  if (isSet && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.emplace_back(name);
    std::string graphName = graph_ ? "\"" + graph_->name + "\"" : "(none)";
    Log::Warning("animation graph " + graphName + " has no " + std::string(TypeName(type)) +
                 " parameter \"" + std::string(name) + "\"");
  }
  return -1;
}

void AnimationPlayer::SetBool(std::string_view name, bool value) {
  if (int i = Param(name, AnimParamType::Bool, true); i >= 0) values_[i].flag = value;
}

void AnimationPlayer::SetTrigger(std::string_view name) {
  if (int i = Param(name, AnimParamType::Trigger, true); i >= 0) values_[i].flag = true;
}

void AnimationPlayer::ResetTrigger(std::string_view name) {
  if (int i = Param(name, AnimParamType::Trigger, true); i >= 0) values_[i].flag = false;
}

void AnimationPlayer::SetInteger(std::string_view name, int value) {
  if (int i = Param(name, AnimParamType::Int, true); i >= 0) values_[i].number = value;
}

void AnimationPlayer::SetFloat(std::string_view name, float value) {
  if (int i = Param(name, AnimParamType::Float, true); i >= 0) values_[i].number = value;
}

bool AnimationPlayer::GetBool(std::string_view name) const {
  int i = Param(name, AnimParamType::Bool, false);
  return i >= 0 && values_[i].flag;
}

int AnimationPlayer::GetInteger(std::string_view name) const {
  int i = Param(name, AnimParamType::Int, false);
  return i >= 0 ? static_cast<int>(values_[i].number) : 0;
}

float AnimationPlayer::GetFloat(std::string_view name) const {
  int i = Param(name, AnimParamType::Float, false);
  return i >= 0 ? static_cast<float>(values_[i].number) : 0.0f;
}

std::string_view AnimationPlayer::StateName() const {
  return graph_ ? std::string_view(graph_->states[state_].name) : std::string_view{};
}

float AnimationPlayer::NormalizedTime() const {
  if (!graph_) return 0;
  // Not wrapped: 1.25 s into a 0.5 s clip gives 2.5, so an exit time above 1 can wait for several
  // cycles.
  return static_cast<float>(stateTime_ / graph_->states[state_].clip->duration);
}

bool AnimationPlayer::Holds(const AnimCondition& c) const {
  const Value& v = values_[c.param];
  switch (c.op) {
    case AnimCompare::TriggerSet:
      return v.flag;
    case AnimCompare::Is:
      return v.flag == (c.value != 0);
    case AnimCompare::Equal:
      return v.number == c.value;
    case AnimCompare::NotEqual:
      return v.number != c.value;
    case AnimCompare::Greater:
      return v.number > c.value;
    case AnimCompare::Less:
      return v.number < c.value;
    case AnimCompare::GreaterEqual:
      return v.number >= c.value;
    case AnimCompare::LessEqual:
      return v.number <= c.value;
  }
  return false;
}

const AnimTransition* AnimationPlayer::NextTransition() const {
  auto ready = [&](const AnimTransition& t) {
    if (t.exitTime >= 0 && NormalizedTime() < t.exitTime) return false;
    // all_of on an empty list is true, so an exit time alone is enough to fire.
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [&](const AnimCondition& c) { return Holds(c); });
  };
  for (const AnimTransition& t : graph_->transitions) {
    if (t.from != AnimTransition::kAnyState) continue;
    if (t.to == state_ &&
        std::none_of(t.conditions.begin(), t.conditions.end(),
                     [](const AnimCondition& c) { return c.op == AnimCompare::TriggerSet; })) {
      continue;
    }
    if (ready(t)) return &t;
  }
  for (const AnimTransition& t : graph_->transitions) {
    if (t.from == state_ && ready(t)) return &t;
  }
  return nullptr;
}

void AnimationPlayer::Fire(const AnimTransition& t) {
  // Only the triggers this transition tested are used up; others stay set for a later one.
  for (const AnimCondition& c : t.conditions) {
    if (c.op == AnimCompare::TriggerSet) values_[c.param].flag = false;
  }
  // Saved before state_ and stateTime_ are overwritten. A state that restarts itself thus fades
  // from its own earlier time.
  fromState_ = state_;
  fromTime_ = stateTime_;
  fadeElapsed_ = 0;
  fadeLength_ = t.fade;
  state_ = t.to;
  stateTime_ = 0;
}

bool AnimationPlayer::Advance(float dt) {
  float step = dt * speed_;
  // The negated test also stops a NaN step.
  if (!graph_ || !(step > 0)) return false;
  // dt 0.1 at speed 2 in a state of speed 1.5 adds 0.3 s of clip time, while a fade moves on by
  // the plain step of 0.2 s.
  stateTime_ += step * graph_->states[state_].speed;
  if (fadeLength_ > 0) {
    fromTime_ += step * graph_->states[fromState_].speed;
    fadeElapsed_ += step;
    if (fadeElapsed_ >= fadeLength_) fadeLength_ = 0;
  }
  // Runs after time is added, so an exit time reached in this step fires in this step. The new
  // state starts at 0; time past the exit isn't carried over.
  if (const AnimTransition* t = NextTransition()) Fire(*t);
  EvaluatePose();
  return true;
}

void AnimationPlayer::EvaluatePose() {
  if (!graph_) {
    pose_ = BodyPose{};
    return;
  }
  pose_ = graph_->states[state_].clip->Evaluate(stateTime_);
  if (fadeLength_ > 0) {
    BodyPose from = graph_->states[fromState_].clip->Evaluate(fromTime_);
    // At 0.05 s of a 0.2 s fade the weight is 0.25: a quarter new pose, the rest old. Just after
    // Fire it is 0, so the old pose still shows whole. The test on fadeLength_ also keeps this
    // from dividing by zero.
    pose_ = Blend(from, pose_, fadeElapsed_ / fadeLength_);
  }
}

}  // namespace pt
