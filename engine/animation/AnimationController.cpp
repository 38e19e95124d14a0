/*
 * Plays an animation graph and writes its pose onto the objects of a model. Enabling joins the
 * scene's animation service, which calls Advance once a frame; the first Advance that finds a
 * graph binds the parts, and from then on parts are written only when the player reports a change
 * or a new graph or state is pending. Each pose is applied to the rest transforms taken at
 * binding, so nothing accumulates from frame to frame. States and parameters are looked up by name
 * in the current graph, so the graph has to be set before them.
 */
#include "engine/animation/AnimationController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace pt {

// Starts as an empty object, not as JSON null, so values saved without any parameter still load
// again.
AnimParamValues::AnimParamValues() : values_(std::make_unique<Json>(Json::object())) {}
AnimParamValues::AnimParamValues(const Json& values) : values_(std::make_unique<Json>(values)) {}
AnimParamValues::AnimParamValues(const AnimParamValues& other)
    : values_(std::make_unique<Json>(*other.values_)) {}
// Copies into the Json already held. Each constructor allocates one and nothing releases it early,
// so values_ is not null here.
AnimParamValues& AnimParamValues::operator=(const AnimParamValues& other) {
  *values_ = *other.values_;
  return *this;
}
// Defined here because unique_ptr needs the complete Json type to delete it, and the header has
// only the forward declaration.
AnimParamValues::~AnimParamValues() = default;

Json FieldTraits<AnimParamValues>::Save(const AnimParamValues& v, const DumpContext&) {
  return v.Values();
}

std::string FieldTraits<AnimParamValues>::Load(AnimParamValues& v, const Json& j, LoadContext&) {
  if (!j.is_object()) return JsonTypeError("an object of parameter values", j);
  // Every value is checked before v is touched, so a failed load leaves the old values whole.
  // Names are not checked, as the graph is not known here.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it->is_boolean() && !it->is_number()) {
      return ErrorInside(it.key(), JsonTypeError("true, false or a number", *it));
    }
  }
  v.Values() = j;
  return {};
}

void AnimationController::Reflect(TypeBuilder<AnimationController>& t) {
  t.Property("graph", &AnimationController::Graph, &AnimationController::SetGraph)
      .Property("speed", &AnimationController::Speed, &AnimationController::SetSpeed)
      .Property("state", &AnimationController::State, &AnimationController::SetState)
      .Property("parameters", &AnimationController::Parameters,
                &AnimationController::SetParameters);
}

void AnimationController::SetGraph(const AnimationGraph* graph) {
  if (graph == player_.Graph()) return;
  player_.SetGraph(graph);
  // Forces one posing even if the player reports no change, for example at speed 0.
  poseChanged_ = true;
}

void AnimationController::SetState(std::string state) {
  if (state == player_.StateName()) return;
  if (player_.Play(state)) {
    poseChanged_ = true;
  } else {
    Log::Warning("animation graph \"" + (Graph() ? Graph()->name : std::string("(none)")) +
                 "\" has no state \"" + state + "\"");
  }
}

AnimParamValues AnimationController::Parameters() const {
  AnimParamValues out;
  // Without a graph the loop does not run and the result is an empty object.
  const AnimationGraph* g = Graph();
  for (size_t i = 0; g && i < g->params.size(); ++i) {
    double v = player_.ParamValue(i);
    switch (g->params[i].type) {
      case AnimParamType::Bool:
      case AnimParamType::Trigger:
        out.Values()[g->params[i].name] = v != 0;
        break;
      case AnimParamType::Int:
        out.Values()[g->params[i].name] = static_cast<int>(v);
        break;
      case AnimParamType::Float:
        out.Values()[g->params[i].name] = static_cast<float>(v);
        break;
    }
  }
  return out;
}

void AnimationController::SetParameters(AnimParamValues values) {
  const AnimationGraph* g = Graph();
  for (auto it = values.Values().begin(); it != values.Values().end(); ++it) {
    int i = g ? g->FindParam(it.key()) : -1;
    // A name the graph lacks, or any name when there is no graph, is treated as a Bool and ends in
    // SetBool below.
    AnimParamType type = i >= 0 ? g->params[i].type : AnimParamType::Bool;
    if (type == AnimParamType::Trigger) {
      // Only a literal true sets a trigger; false and numbers, 1 included, reset it.
      if (it->is_boolean() && it->get<bool>()) {
        SetTrigger(it.key());
      } else {
        ResetTrigger(it.key());
      }
    } else if (type == AnimParamType::Int && it->is_number()) {
      SetInteger(it.key(), it->get<int>());
    } else if (type == AnimParamType::Float && it->is_number()) {
      SetFloat(it.key(), it->get<float>());
    } else {
      // Also takes a boolean given for an Int or Float. A number for a Bool is true unless zero,
      // so 2 gives true.
      SetBool(it.key(), it->is_boolean() ? it->get<bool>() : it->get<double>() != 0);
    }
  }
}

void AnimationController::OnEnable() {
  AnimationService::Join(*this);
}

void AnimationController::OnDisable() {
  AnimationService::Leave(*this);
}

void AnimationController::BindParts() {
  // Set even if some parts were not found: those stay empty and are skipped when posing, and a
  // part added to the model later is not picked up.
  bound_ = true;
  livePartsVersion_ = kPartsUnread;
  auto bind = [](BoundPart& part, SceneObject& o) {
    part = {Ref<SceneObject>(o), o.LocalPosition(), o.LocalRotation(), o.LocalScale()};
  };
  bind(parts_[static_cast<size_t>(BodyPart::Root)], Object());
  // The first descendant of each name, depth-first; the model's own object is the root part.
  for (SceneObject* child : Object().Children()) {
    child->ForEachInTree([&](SceneObject& o) {
      std::optional<BodyPart> p = FindBodyPart(o.Name());
      if (!p || *p == BodyPart::Root) return;
      BoundPart& part = parts_[static_cast<size_t>(*p)];
      if (!part.object) bind(part, o);
    });
  }
}

void AnimationController::ApplyPose() {
  // A part can only be gone if the scene's tree changed since the parts were last looked at;
  // until then the pointers read then still hold, and posing a crowd touches no Ref.
  const Scene* scene = Object().GetScene();
  const uint64_t version = scene ? scene->TreeVersion() : 0;
  // Without a scene there is no version to compare, so the Refs are read on every call.
  if (!scene || livePartsVersion_ != version) {
    for (size_t i = 0; i < kBodyPartCount; ++i) liveParts_[i] = parts_[i].object.Get();
    livePartsVersion_ = version;
  }
  const BodyPose& pose = player_.CurrentPose();
  for (size_t i = 0; i < kBodyPartCount; ++i) {
    SceneObject* o = liveParts_[i];
    if (!o) continue;
    const PartPose& p = pose.parts[i];
    // With a rest height of 1 and an offset of 0.25 the part stands at 1.25 however often this
    // runs.
    o->SetLocalPosition(parts_[i].restPosition + p.offset);
    o->SetLocalRotation(parts_[i].restRotation * p.turn);
    o->SetLocalScale(Scale(parts_[i].restScale, p.scale));
  }
}

void AnimationController::Advance(float dt) {
  if (!Graph()) return;
  // Standing still (speed 0, or no game time passing) leaves the parts alone, so a frozen
  // figure stays exactly where it stopped.
  if (!bound_) BindParts();
  // The player's call comes first: with the operands swapped, a pending poseChanged_ would skip it
  // and lose this frame's time.
  if (player_.Advance(dt) || poseChanged_) ApplyPose();
  poseChanged_ = false;
}

}  // namespace pt
