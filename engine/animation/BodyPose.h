#pragma once
// A pose: one local offset per named part of a model. Clips write poses; the animation controller
// puts them on top of each part's rest transform (position + offset, rotation * turn,
// scale * scale), so a pose of all identities leaves the model as it was built.
//
// The parts a character model may have, found by name among the descendants of the object that
// holds the animation controller (a missing part is simply not moved):
//   Root   the controller's own object: bobbing, jumping, the label's pop scale
//   Body   the torso, pivot at the hips
//   Head   pivot at the neck
//   ArmL   left arm, pivot at the shoulder, hanging along -y
//   ArmR   right arm, likewise
//   LegL   left leg, pivot at the hip, hanging along -y
//   LegR   right leg, likewise
//   Cap    the officer's cap (a child of Head, or of Body)
//   Gavel  the judge's gavel, a child of ArmR
// Arms and legs swing forward with a negative pitch (about x): the rest pose hangs them down.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace pt {

enum class BodyPart : uint8_t { Root, Body, Head, ArmL, ArmR, LegL, LegR, Cap, Gavel, Count };
inline constexpr size_t kBodyPartCount = static_cast<size_t>(BodyPart::Count);

// The part's name as a model's child object carries it ("ArmL").
std::string_view BodyPartName(BodyPart part);
std::optional<BodyPart> FindBodyPart(std::string_view name);

struct PartPose {
  Vec3 offset;             // added to the rest local position, parent units
  Quat turn;               // applied after the rest local rotation
  Vec3 scale = {1, 1, 1};  // multiplies the rest local scale
  bool operator==(const PartPose&) const = default;
};

struct BodyPose {
  std::array<PartPose, kBodyPartCount> parts{};

  PartPose& operator[](BodyPart p) { return parts[static_cast<size_t>(p)]; }
  const PartPose& operator[](BodyPart p) const { return parts[static_cast<size_t>(p)]; }
  bool operator==(const BodyPose&) const = default;
  // Turns a part by Euler angles in degrees (pitch x, yaw y, roll z). Inline, so that a clip's
  // constant and zero angles cost no sine at run time.
  void Turn(BodyPart p, float pitch, float yaw = 0, float roll = 0) {
    (*this)[p].turn = Quat::Euler(pitch, yaw, roll);
  }
};

// a at t = 0, b at t = 1; offsets and scales lerp, turns slerp.
BodyPose Blend(const BodyPose& a, const BodyPose& b, float t);

}  // namespace pt
