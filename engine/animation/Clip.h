#pragma once
// Procedural clips: each pose is a function of time, written for the part names in BodyPose.h.
// Graph files name clips by these names:
//   Still         the rest pose (the money label between pops)
//   Idle          standing, breathing (loop, 2 s)
//   Run           running stride (loop, 0.5 s)
//   ArrestAttack  the officer's overhead grab (once, 0.45 s)
//   Arrested      hands up in surprise (once, 0.8 s)
//   Celebrate     jumping with both arms up (loop, 0.7 s)
//   Deliberate    the judge's gavel swing (loop, 1 s)
//   Pop           a label scaling up and back (once, 0.3 s)
//   Cower         a victim shielding his face, trembling (loop, 1.2 s)
//   Threaten      a criminal swinging at his victim (loop, 0.8 s)

#include <span>
#include <string_view>

#include "engine/animation/BodyPose.h"

namespace pt {

struct Clip {
  std::string_view name;
  float duration;  // seconds of one cycle (loop) or of the whole clip (once); > 0
  bool loops;
  void (*sample)(float time, BodyPose& out);  // time in [0, duration]; writes every part it moves

  // BodyPose at any time: loops wrap, one-shots hold their last pose. Starts from the rest pose.
  BodyPose Evaluate(double time) const;
};

// The clip of that name, or nullptr.
const Clip* FindClip(std::string_view name);
std::span<const Clip> AllClips();

}  // namespace pt
