#pragma once
// Physics-driven bodies drawn between their last two fixed steps, so coins and rope links move
// smoothly at any frame rate instead of in 50 Hz jumps. A body moved by game code since its last
// step (a teleport, a pick-up) is drawn where it is.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/desktop/RenderList.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace pt {

class Rigidbody;

class BodyInterpolation : public SceneService, public PoseSource {
 public:
  explicit BodyInterpolation(Scene& scene);

  // After every other service's step: physics has written the poses by then.
  int Order() const override { return 1000; }
  void OnFixedStep(float dt) override;
  // Before drawing a frame: how far the clock has gone into the next step.
  void PrepareDraw();
  float Fraction() const { return fraction_; }
  bool DrawPose(const SceneObject& object, Vec3& position, Quat& rotation) const override;
  // False: the object is surely not tracked (asked for every object drawn, most of them never).
  bool MayTrack(const SceneObject* object) const {
    size_t bit = Bit(object);
    return (maybe_[bit / 64] >> (bit % 64)) & 1;
  }

 private:
  struct Track {
    Ref<SceneObject> object;
    Vec3 previousPosition, position;
    Quat previousRotation, rotation;
    long long step = 0;  // the step that last saw it
  };

  static size_t Bit(const SceneObject* object) {
    auto a = reinterpret_cast<uintptr_t>(object);
    return ((a >> 4) ^ (a >> 16)) % (sizeof maybe_ * 8);
  }

  Scene& scene_;
  uint64_t maybe_[64] = {};  // one bit per hash of the tracked objects
  std::unordered_map<const SceneObject*, Track> tracks_;
  long long steps_ = 0;  // since the scene began (those before we were made, estimated)
  float fraction_ = 1;
};

}  // namespace pt
