#pragma once
// The animation controller of a model: runs a graph (content/animation/NAME.json) and, once a
// frame in the advance phase, puts the pose on the model's parts, found by name among the
// descendants of its object (see BodyPose.h for the names; "Root" is the object itself). A part's
// rest transform is taken the first time the controller poses it; from then on the controller
// owns that part's local transform.
//
// Content fields: "graph" (name), "speed" (1), "state" (a state to start in; the graph's entry
// if absent), "parameters" ({"isRunning": true, ...}). The state dump shows the current ones.

#include <array>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/AdvanceService.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace pt {

// Parameter values by name, as content writes them: bools (and triggers) as true or false,
// ints and floats as numbers. Held behind a pointer, so that this header needs only the JSON
// forward header; copies are deep.
struct AnimParamValues {
  AnimParamValues();
  AnimParamValues(const Json& values);
  AnimParamValues(const AnimParamValues& other);
  AnimParamValues& operator=(const AnimParamValues& other);
  ~AnimParamValues();
  Json& Values() { return *values_; }
  const Json& Values() const { return *values_; }

 private:
  std::unique_ptr<Json> values_;
};

template <>
struct FieldTraits<AnimParamValues> {
  static constexpr const char* kName = "parameters";
  static Json Save(const AnimParamValues& v, const DumpContext&);
  static std::string Load(AnimParamValues& v, const Json& j, LoadContext&);
};

class AnimationController : public Component {
  PT_COMPONENT(AnimationController)
 public:
  // The graph resource; changing it starts the new graph at its entry with fresh parameters.
  const AnimationGraph* Graph() const { return player_.Graph(); }
  void SetGraph(const AnimationGraph* graph);
  // Playback speed: 1 normal, 0 freezes the model where it is.
  float Speed() const { return player_.Speed(); }
  void SetSpeed(float speed) { player_.SetSpeed(speed); }
  // The current state's name; setting one jumps to it (an unknown name logs a warning).
  std::string State() const { return std::string(player_.StateName()); }
  void SetState(std::string state);
  AnimParamValues Parameters() const;
  void SetParameters(AnimParamValues values);

  void SetBool(std::string_view name, bool value) { player_.SetBool(name, value); }
  void SetTrigger(std::string_view name) { player_.SetTrigger(name); }
  void ResetTrigger(std::string_view name) { player_.ResetTrigger(name); }
  void SetInteger(std::string_view name, int value) { player_.SetInteger(name, value); }
  void SetFloat(std::string_view name, float value) { player_.SetFloat(name, value); }
  bool GetBool(std::string_view name) const { return player_.GetBool(name); }
  int GetInteger(std::string_view name) const { return player_.GetInteger(name); }
  float GetFloat(std::string_view name) const { return player_.GetFloat(name); }

  const AnimationPlayer& Player() const { return player_; }
  // Advances by dt game seconds and poses the parts; the scene's animation service calls it.
  void Advance(float dt);

  static void Reflect(TypeBuilder<AnimationController>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct BoundPart {
    Ref<SceneObject> object;
    Vec3 restPosition;
    Quat restRotation;
    Vec3 restScale;
  };
  void BindParts();
  void ApplyPose();

  AnimationPlayer player_;
  std::array<BoundPart, kBodyPartCount> parts_;
  // parts_ read at the scene's tree version livePartsVersion_ (one the tree never reaches: unread)
  static constexpr uint64_t kPartsUnread = ~uint64_t(0);
  std::array<SceneObject*, kBodyPartCount> liveParts_{};
  uint64_t livePartsVersion_ = kPartsUnread;
  bool bound_ = false;
  bool poseChanged_ = true;  // by a new graph or state since the last posing
};

using AnimationService = AdvanceService<AnimationController, kAnimationOrder, true>;

}  // namespace pt
