/*
 * Records the poses of active, non-kinematic bodies after each fixed step and blends the last two
 * for drawing. OnFixedStep fills the tracks, and PrepareDraw must set the fraction before DrawPose
 * is asked for a pose. The step count ties them together: it tells which tracks are fresh and how
 * much clock time is left over.
 */
#include "app/desktop/BodyInterpolation.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/Rigidbody.h"

namespace pt {

BodyInterpolation::BodyInterpolation(Scene& scene) : scene_(scene) {
  // Made at the first drawing of a scene, after that frame's steps: count them as taken.
  float step = scene.GetTime().fixedDelta;
  if (step > 0) steps_ = (long long)std::floor((scene.Clock() + 1e-6) / step);
}

void BodyInterpolation::OnFixedStep(float) {
  ++steps_;
  const PhysicsService* physics = scene_.FindService<PhysicsService>();
  if (!physics) return;
  physics->ForEachRigidbody([this](Rigidbody& rb) {
    if (rb.isKinematic || !rb.IsActiveAndEnabled()) return;
    SceneObject& o = rb.Object();
    Track& t = tracks_[&o];
    Vec3 p = o.Position();
    Quat r = o.Rotation();
    // A new track has step 0, which equals steps_ - 1 on the first step, so the object test is
    // needed too. A body not seen on the previous step starts with both poses equal and does not
    // slide in from an old place.
    bool continued = t.object == &o && t.step == steps_ - 1;
    t.previousPosition = continued ? t.position : p;
    t.previousRotation = continued ? t.rotation : r;
    t.position = p;
    t.rotation = r;
    t.object = Ref<SceneObject>(&o);
    t.step = steps_;
  });
  std::erase_if(tracks_, [this](const auto& entry) { return entry.second.step != steps_; });
  std::fill(std::begin(maybe_), std::end(maybe_), 0);
  for (const auto& entry : tracks_) {
    size_t bit = Bit(entry.first);
    maybe_[bit / 64] |= uint64_t(1) << (bit % 64);
  }
}

void BodyInterpolation::PrepareDraw() {
  float step = scene_.GetTime().fixedDelta;
  if (step <= 0) {
    fraction_ = 1;
    return;
  }
  // The runtime's accumulator starts at 0 with the scene and loses one step per step taken.
  double left = scene_.Clock() - double(steps_) * step;
  // With a clock of 1.01, 50 steps taken and a step of 0.02, about 0.01 is left and the fraction
  // is 0.5.
  fraction_ = Clamp01(float(left / step));
}

bool BodyInterpolation::DrawPose(const SceneObject& object, Vec3& position, Quat& rotation) const {
  if (!MayTrack(&object)) return false;
  // Another object's hash can set the same bit, so the map decides.
  auto it = tracks_.find(&object);
  if (it == tracks_.end() || it->second.object.Get() != &object) return false;
  const Track& t = it->second;
  if (object.Position() != t.position || !(object.Rotation() == t.rotation)) return false;
  position = Lerp(t.previousPosition, t.position, fraction_);
  rotation = Slerp(t.previousRotation, t.rotation, fraction_);
  return true;
}

}  // namespace pt
