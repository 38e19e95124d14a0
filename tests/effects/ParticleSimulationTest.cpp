/*
 * Drives the simulation by hand, with no scene around it: a test plays a burst from given
 * settings, an origin and a seed, advances it by fixed times and inspects the particles. Ageing,
 * motion, seeding, restarting and the handling of odd input are covered this way. Since the seeds
 * are fixed, a run gives the same spray again.
 */
#include <gtest/gtest.h>

#include "engine/effects/ParticleSimulation.h"

namespace pt {
namespace {

BurstSettings Burst(int count, float lifetime, float spread, float gravity) {
  BurstSettings s;
  s.count = count;
  s.lifetime = lifetime;
  s.spread = spread;
  s.gravity = gravity;
  return s;
}

TEST(ParticleSimulation, BurstEndsAfterItsLifetime) {
  ParticleSimulation sim;
  sim.Play(Burst(30, 0.5f, 35, 9.81f), {1, 2, 3}, 42);
  EXPECT_TRUE(sim.IsPlaying());
  EXPECT_EQ(sim.Particles().size(), 30u);
  // It dies on the first step whose float sum of ages reaches the lifetime.
  int expected = 0;
  // The count uses the same repeated float addition instead of 0.5 / 0.02 = 25, because rounding
  // may leave the 25th sum just short of 0.5 and cost one more step.
  for (float age = 0; age < 0.5f; age += 0.02f) ++expected;
  int steps = 0;
  // The cap of 100 keeps a burst that fails to end from hanging the run.
  while (sim.IsPlaying() && steps < 100) {
    EXPECT_EQ(sim.Particles().size(), 30u);
    sim.Advance(0.02f);
    ++steps;
  }
  EXPECT_EQ(steps, expected);
  EXPECT_TRUE(sim.Particles().empty());
}

TEST(ParticleSimulation, StandsStillWhileNoTimePasses) {
  ParticleSimulation sim;
  sim.Play(Burst(10, 1, 35, 9.81f), {}, 1);
  sim.Advance(0.1f);
  std::vector<Particle> before(sim.Particles().begin(), sim.Particles().end());
  for (int i = 0; i < 100; ++i) sim.Advance(0);
  ASSERT_EQ(sim.Particles().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(sim.Particles()[i].position, before[i].position);
    EXPECT_EQ(sim.Particles()[i].age, before[i].age);
  }
}

TEST(ParticleSimulation, SpreadAndGravityShapeTheSpray) {
  // Spread is measured from the upward axis: at 90 degrees nothing leaves downward, at 180
  // something does. In the last case gravity 100 pulls about 2 units down in 0.2 s, more than the
  // launch speed lifts, yet the particles stay on the axis.
  struct Case {
    float spread, gravity;
    bool straightUp;  // every particle on the axis
    bool anyBelow;    // some particle below the origin after 0.2 s
  } cases[] = {
      {0, 0, true, false}, {90, 0, false, false}, {180, 0, false, true}, {0, 100, true, true}};
  for (const Case& c : cases) {
    ParticleSimulation sim;
    sim.Play(Burst(200, 1, c.spread, c.gravity), {}, 7);
    for (int i = 0; i < 10; ++i) sim.Advance(0.02f);
    bool onAxis = true, below = false;
    for (const Particle& p : sim.Particles()) {
      onAxis = onAxis && std::fabs(p.position.x) < 1e-5f && std::fabs(p.position.z) < 1e-5f;
      below = below || p.position.y < -1e-5f;
    }
    EXPECT_EQ(onAxis, c.straightUp) << c.spread << " " << c.gravity;
    EXPECT_EQ(below, c.anyBelow) << c.spread << " " << c.gravity;
  }
}

TEST(ParticleSimulation, SameSeedSameSprayAndPlayRestarts) {
  ParticleSimulation a, b;
  a.Play(Burst(20, 1, 60, 9.81f), {}, 5);
  b.Play(Burst(20, 1, 60, 9.81f), {}, 5);
  a.Advance(0.1f);
  b.Advance(0.1f);
  // Exact equality is meant: the same seed, settings and step lengths must repeat the same
  // arithmetic.
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);

  b.Play(Burst(20, 1, 60, 9.81f), {}, 6);  // a fresh burst replaces the one in flight
  EXPECT_EQ(b.Particles().size(), 20u);
  EXPECT_EQ(b.Particles()[0].age, 0);
  b.Advance(0.1f);
  EXPECT_NE(a.Particles()[0].position, b.Particles()[0].position);
}

TEST(ParticleSimulation, StopClearsAndBadCountsEmitNothing) {
  ParticleSimulation sim;
  sim.Play(Burst(20, 1, 35, 9.81f), {}, 1);
  sim.Stop();
  EXPECT_FALSE(sim.IsPlaying());
  // Neither a negative count nor, further below, a lifetime of zero leaves anything playing, while
  // a count that is too large is cut to kMaxParticles and still plays.
  sim.Play(Burst(-3, 1, 35, 9.81f), {}, 1);
  EXPECT_FALSE(sim.IsPlaying());
  sim.Play(Burst(1'000'000, 1, 35, 9.81f), {}, 1);
  EXPECT_EQ(sim.Particles().size(), static_cast<size_t>(ParticleSimulation::kMaxParticles));
  sim.Play(Burst(5, 0, 35, 9.81f), {}, 1);
  EXPECT_FALSE(sim.IsPlaying());
}

TEST(ParticleSimulation, ParticlesShrinkAndFadeOverTheEndOfLife) {
  ParticleSimulation sim;
  BurstSettings s = Burst(5, 1, 35, 0);
  sim.Play(s, {}, 3);
  sim.Advance(0.4f);
  EXPECT_FLOAT_EQ(sim.Particles()[0].size, s.size);
  // Age is now 0.75 of a 1 s life, where size and alpha are both down to half; at 0.4 the size was
  // still full.
  sim.Advance(0.35f);
  EXPECT_NEAR(sim.Particles()[0].size, s.size * 0.5f, 1e-4f);
  EXPECT_NEAR(sim.Particles()[0].color.a, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace pt
