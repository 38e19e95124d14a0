/*
 * Ties body parts to the names used in scenes and mixes two poses part by part for cross-fades.
 */
#include "engine/animation/BodyPose.h"

namespace pt {

namespace {
// Listed in BodyPart's order, since the enum's value is the index here in both directions.
constexpr std::array<std::string_view, kBodyPartCount> kPartNames = {
    "Root", "Body", "Head", "ArmL", "ArmR", "LegL", "LegR", "Cap", "Gavel"};
}

std::string_view BodyPartName(BodyPart part) {
  return part == BodyPart::Count ? std::string_view{} : kPartNames[static_cast<size_t>(part)];
}

std::optional<BodyPart> FindBodyPart(std::string_view name) {
  for (size_t i = 0; i < kBodyPartCount; ++i) {
    if (kPartNames[i] == name) return static_cast<BodyPart>(i);
  }
  return std::nullopt;
}

BodyPose Blend(const BodyPose& a, const BodyPose& b, float t) {
  // t is the share of b: 0 gives a, 1 gives b.
  t = Clamp01(t);
  BodyPose out;
  for (size_t i = 0; i < kBodyPartCount; ++i) {
    out.parts[i].offset = Lerp(a.parts[i].offset, b.parts[i].offset, t);
    out.parts[i].turn = Slerp(a.parts[i].turn, b.parts[i].turn, t);
    out.parts[i].scale = Lerp(a.parts[i].scale, b.parts[i].scale, t);
  }
  return out;
}

}  // namespace pt
