/*
 * Each clip is a plain function that turns a time in seconds into part offsets, turns and scales,
 * and a constant table ties it to a name, a length and a loop flag. Evaluate brings the caller's
 * time into the clip's range, starts from an identity pose and lets the function write the parts
 * it moves. Nothing is kept between calls, so one time gives one pose, whatever was asked before.
 */
#include "engine/animation/Clip.h"

#include <cmath>

namespace pt {

namespace {

using P = BodyPart;

constexpr float kTau = 2.0f * kPi;

// phase counts whole cycles, not radians: 0.25 gives 1 and 0.5 gives 0.
float Wave(float phase) {
  return std::sin(kTau * phase);
}
// 0 before a, 1 after b, an eased ramp in between.
float Ramp(float x, float a, float b) {
  // b must be greater than a, as equal bounds would divide by zero.
  float t = Clamp01((x - a) / (b - a));
  return t * t * (3.0f - 2.0f * t);
}

void Still(float, BodyPose&) {}

void Idle(float t, BodyPose& pose) {
  float s = Wave(t / 2.0f);
  pose[P::Body].offset.y = 0.01f * s;
  pose.Turn(P::Body, 1.0f * s);
  // The yaw runs half a sine over the 2 s loop, from 0 to 6 degrees and back, so the angle doesn't
  // jump at the wrap.
  pose.Turn(P::Head, -1.0f * s, 6.0f * Wave(t / 4.0f));
  pose.Turn(P::ArmL, -3.0f * s, 0, -6.0f);
  pose.Turn(P::ArmR, -3.0f * s, 0, 6.0f);
}

void Run(float t, BodyPose& pose) {
  float s = Wave(t / 0.5f);
  // The absolute value gives two bounces per stride, one for each leg's swing.
  pose[P::Root].offset.y = 0.06f * std::fabs(s);
  pose.Turn(P::Body, 8.0f, 5.0f * s);
  pose.Turn(P::Head, -4.0f, -5.0f * s);
  pose.Turn(P::LegL, -35.0f * s);
  pose.Turn(P::LegR, 35.0f * s);
  pose.Turn(P::ArmL, 40.0f * s, 0, -8.0f);
  pose.Turn(P::ArmR, -40.0f * s, 0, 8.0f);
}

void ArrestAttack(float t, BodyPose& pose) {
  float p = t / 0.45f;
  float raise = Ramp(p, 0.0f, 0.35f), strike = Ramp(p, 0.35f, 0.55f), back = Ramp(p, 0.6f, 1.0f);
  // Each ramp takes over where the last one ended: 0 to -160 by p = 0.35, then to -50 by p = 0.55;
  // back returns it to 0 from p = 0.6.
  float arm = Lerp(Lerp(0.0f, -160.0f, raise), -50.0f, strike);
  pose.Turn(P::ArmR, Lerp(arm, 0.0f, back), 0, 10.0f * (1.0f - back));
  pose.Turn(P::ArmL, -30.0f * (1.0f - back) * raise);
  float lean = Lerp(Lerp(0.0f, -5.0f, raise), 15.0f, strike);
  pose.Turn(P::Body, Lerp(lean, 0.0f, back));
  pose[P::Root].offset.y = 0.08f * strike * (1.0f - back);
}

void Arrested(float t, BodyPose& pose) {
  float p = t / 0.8f;
  float up = Ramp(p, 0.0f, 0.25f) * (1.0f - Ramp(p, 0.7f, 1.0f));
  pose[P::Root].offset.y = 0.12f * std::sin(kPi * Ramp(p, 0.0f, 0.4f));
  pose.Turn(P::ArmL, -170.0f * up, 0, -10.0f * up);
  pose.Turn(P::ArmR, -170.0f * up, 0, 10.0f * up);
  pose.Turn(P::Head, -12.0f * up);
}

void Celebrate(float t, BodyPose& pose) {
  float p = t / 0.7f;
  float jump = std::sin(kPi * p);
  float wave = 15.0f * Wave(p);
  pose[P::Root].offset.y = 0.22f * jump;
  pose.Turn(P::ArmL, -165.0f, 0, -20.0f - wave);
  pose.Turn(P::ArmR, -165.0f, 0, 20.0f + wave);
  pose.Turn(P::LegL, -15.0f * jump);
  pose.Turn(P::LegR, -15.0f * jump);
  pose.Turn(P::Head, -10.0f * jump);
}

void Deliberate(float t, BodyPose& pose) {
  float p = t / 1.0f;
  float raise = Ramp(p, 0.0f, 0.6f), strike = Ramp(p, 0.6f, 0.72f), settle = Ramp(p, 0.72f, 1.0f);
  // The swing starts and settles at -40, so the loop joins up.
  float arm = Lerp(Lerp(Lerp(-40.0f, -120.0f, raise), -30.0f, strike), -40.0f, settle);
  pose.Turn(P::ArmR, arm);
  pose.Turn(P::Gavel, -20.0f * strike * (1.0f - settle));
  pose.Turn(P::Head, 10.0f * strike * (1.0f - settle), 0, 0);
  pose.Turn(P::Body, 3.0f * strike * (1.0f - settle));
}

void PopClip(float t, BodyPose& pose) {
  float s = 1.0f + 0.3f * std::sin(kPi * Clamp01(t / 0.3f));
  pose[P::Root].scale = {s, s, s};
}

void Cower(float t, BodyPose& pose) {
  float p = t / 1.2f;
  // Eight whole cycles per loop, so the tremble also meets itself at the wrap.
  float tremble = Wave(8.0f * p);
  pose[P::Root].offset.y = -0.05f;
  pose[P::Body].offset.x = 0.01f * tremble;
  pose.Turn(P::Body, 12.0f);
  pose.Turn(P::Head, 15.0f, 8.0f * Wave(p));
  pose.Turn(P::ArmL, -110.0f + 4.0f * tremble, 0, 25.0f);
  pose.Turn(P::ArmR, -110.0f - 4.0f * tremble, 0, -25.0f);
}

void Threaten(float t, BodyPose& pose) {
  float s = Wave(t / 0.8f);
  pose.Turn(P::Body, 5.0f, 15.0f * s);
  pose.Turn(P::ArmR, -70.0f - 30.0f * s, 0, 10.0f);
  pose.Turn(P::ArmL, -40.0f, 0, -10.0f);
  pose.Turn(P::Head, 0, -8.0f * s);
}

// The durations repeat the constants that the functions divide by (Run: 0.5). Change both
// together, or a loop wraps in mid-swing.
constexpr Clip kClips[] = {
    {"Still", 1.0f, true, Still},
    {"Idle", 2.0f, true, Idle},
    {"Run", 0.5f, true, Run},
    {"ArrestAttack", 0.45f, false, ArrestAttack},
    {"Arrested", 0.8f, false, Arrested},
    {"Celebrate", 0.7f, true, Celebrate},
    {"Deliberate", 1.0f, true, Deliberate},
    {"Pop", 0.3f, false, PopClip},
    {"Cower", 1.2f, true, Cower},
    {"Threaten", 0.8f, true, Threaten},
};

}  // namespace

BodyPose Clip::Evaluate(double time) const {
  double t = time < 0 ? 0 : time;
  // Wrapped in double before narrowing, so a long-running clock keeps its fraction: Run at 1.2 s
  // samples 0.2 s.
  t = loops ? std::fmod(t, static_cast<double>(duration)) : std::min(t, double{duration});
  BodyPose pose;
  sample(static_cast<float>(t), pose);
  return pose;
}

const Clip* FindClip(std::string_view name) {
  for (const Clip& c : kClips) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

std::span<const Clip> AllClips() {
  return kClips;
}

}  // namespace pt
