/*
 * Plays a burst through the component in a running scene and checks what the object, the world's
 * clock and its active state do to it. Each test begins with a fresh world and a burst that goes
 * straight up and is not pulled down. The tests then step the world and read the particles back
 * through the simulation.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/effects/ParticleEffect.h"
#include "tests/support/World.h"

namespace pt {
namespace {

class ParticleEffectTest : public testing::Test {
 protected:
  void SetUp() override {
    world.Load([&](Scene& s) {
      holder = &s.CreateObject("Money VFX");
      holder->SetPosition({2, 1, 3});
      effect = &holder->AddComponent<ParticleEffect>();
      effect->burst.lifetime = 0.5f;
      effect->burst.gravity = 0;
      effect->burst.spread = 0;
    });
  }
  test::World world;
  SceneObject* holder = nullptr;
  ParticleEffect* effect = nullptr;
};

TEST_F(ParticleEffectTest, ABurstRisesFromTheObjectAndEndsAfterItsLifetime) {
  effect->Play();
  ASSERT_TRUE(effect->IsPlaying());
  EXPECT_EQ(effect->Simulation().Particles()[0].position, Vec3(2, 1, 3));
  holder->SetPosition({9, 9, 9});  // the burst stays where it was sent from
  // Six steps of 0.05 s make 0.3 s, inside the 0.5 s lifetime; the five further below bring it to
  // 0.55 s, past the end.
  world.Step(6, 0.05f);
  for (const Particle& p : effect->Simulation().Particles()) {
    EXPECT_NEAR(p.position.x, 2, 1e-4f);
    EXPECT_GT(p.position.y, 1.2f);
  }
  world.Step(5, 0.05f);
  EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(ParticleEffectTest, StandsStillAtTimeScaleZero) {
  effect->Play();
  world.Step(2);
  Vec3 at = effect->Simulation().Particles()[0].position;
  world.runtime.SetTimeScale(0);
  world.Step(100);
  EXPECT_EQ(effect->Simulation().Particles()[0].position, at);
  EXPECT_TRUE(effect->IsPlaying());
  world.runtime.SetTimeScale(1);
  world.Step(60);
  EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(ParticleEffectTest, ActivationPlaysAHitEffectAndDeactivationClearsIt) {
  effect->playOnEnable = true;
  // The flag is set on an object that is already active, so it takes going off and on again to
  // start the burst.
  holder->SetActive(false);
  EXPECT_FALSE(effect->IsPlaying());
  holder->SetActive(true);
  EXPECT_TRUE(effect->IsPlaying());
  world.Step(3);
  holder->SetActive(false);
  EXPECT_FALSE(effect->IsPlaying());
}

}  // namespace
}  // namespace pt
