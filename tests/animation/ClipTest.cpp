#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Clip.h"

namespace pt {
namespace {

// The largest difference between two poses: degrees of turn, or units of offset and scale.
float PoseGap(const BodyPose& a, const BodyPose& b) {
  float gap = 0;
  for (size_t i = 0; i < kBodyPartCount; ++i) {
    gap = std::max(gap, Angle(a.parts[i].turn, b.parts[i].turn));
    gap = std::max(gap, (a.parts[i].offset - b.parts[i].offset).Length() * 100);
    gap = std::max(gap, (a.parts[i].scale - b.parts[i].scale).Length() * 100);
  }
  return gap;
}

TEST(Clip, LoopsJoinUpAndOneShotsSettleAtRest) {
  for (const Clip& clip : AllClips()) {
    SCOPED_TRACE(clip.name);
    ASSERT_GT(clip.duration, 0);
    // A visible jump at the seam (or at the hand-back from a one-shot) reads as a glitch.
    if (clip.loops) {
      EXPECT_LT(PoseGap(clip.Evaluate(0), clip.Evaluate(clip.duration - 1e-4)), 1.0f);
    } else {
      EXPECT_LT(PoseGap(clip.Evaluate(clip.duration), BodyPose{}), 1.0f);
      EXPECT_EQ(clip.Evaluate(clip.duration), clip.Evaluate(clip.duration + 5));
    }
    // No frame of any clip turns a part by a non-unit quaternion or a NaN.
    for (float t = 0; t <= clip.duration; t += clip.duration / 50) {
      for (const PartPose& p : clip.Evaluate(t).parts) {
        Quat q = p.turn;
        EXPECT_NEAR(std::sqrt(Dot(q, q)), 1.0f, 1e-4f);
        EXPECT_TRUE(std::isfinite(p.offset.x + p.offset.y + p.offset.z));
      }
    }
  }
}

TEST(Clip, PopScalesTheLabelUpAndBack) {
  const Clip* pop = FindClip("Pop");
  ASSERT_TRUE(pop);
  EXPECT_GT(pop->Evaluate(pop->duration / 2)[BodyPart::Root].scale.x, 1.2f);
  EXPECT_NEAR(pop->Evaluate(pop->duration)[BodyPart::Root].scale.x, 1.0f, 1e-4f);
}

TEST(Clip, DeliberationSwingsTheGavelArm) {
  const Clip* d = FindClip("Deliberate");
  ASSERT_TRUE(d);
  float lo = 360, hi = 0;
  for (float t = 0; t < d->duration; t += 0.02f) {
    float a = Angle(d->Evaluate(t)[BodyPart::ArmR].turn, Quat{});
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  EXPECT_GT(hi - lo, 60.0f);
}

TEST(BodyPart, NamesRoundTrip) {
  for (size_t i = 0; i < kBodyPartCount; ++i) {
    auto part = static_cast<BodyPart>(i);
    EXPECT_EQ(FindBodyPart(BodyPartName(part)), part);
  }
  EXPECT_FALSE(FindBodyPart("Tail"));
}

}  // namespace
}  // namespace pt
