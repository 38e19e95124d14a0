/*
 * Flies a handcuff to a target and checks the path frame by frame. SetFlightTarget() on the
 * Handcuff starts a flight that its HandcuffMovementHandler carries out over 32 frames of kDt, and
 * isFlying drops on the last one. The tests look at frames 16, 31 and 32 to pin down the apex, the
 * last frame in the air and the landing, then vary the flight by changing, cancelling or
 * destroying what takes part in it.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/handcuffs/Handcuff.h"
#include "game/handcuffs/HandcuffMovementHandler.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

// A power of two, so that 16 frames are exactly a quarter second and 32 the whole flight.
constexpr float kDt = 1.0f / 64;

class Flight : public testing::Test {
 protected:
  void SetUp() override {
    world.Load([](Scene& s) {
      SceneObject& cuff = s.CreateObject("Handcuff");
      cuff.AddComponent<BoxCollider>();
      cuff.AddComponent<HandcuffMovementHandler>();
      cuff.AddComponent<Handcuff>();
      s.CreateObject("Target");
      s.CreateObject("Other");
    });
    // One frame passes before a test begins, so the components have started by the time a flight
    // is requested.
    world.Step();
  }
  SceneObject& Object(const char* name) { return *world.scene().Find(name); }
  Handcuff& Cuff() { return *Object("Handcuff").GetComponent<Handcuff>(); }
  HandcuffMovementHandler& Mover() {
    return *Object("Handcuff").GetComponent<HandcuffMovementHandler>();
  }
  float Height() { return Object("Handcuff").Position().y; }

  test::GameWorld world;
};

TEST_F(Flight, ArcPeaksAtHalfTimeAndLandsOnTheMovingTarget) {
  // The apex lies 5 above the higher of the two ends: from 0 to 1 it is 1 + 5 = 6, and from 2 to 0
  // it is 2 + 5 = 7.
  struct Case {
    float from, to, apex;
  } cases[] = {{0, 1, 6}, {2, 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    // Both positions are set before the flight is requested, since it starts from where the
    // handcuff is. The second case reuses the handcuff that landed in the first.
    Object("Handcuff").SetPosition({0, c.from, 0});
    Object("Target").SetPosition({4, c.to, 0});
    Cuff().SetFlightTarget(&Object("Target"));
    float previous = c.from;
    for (int frame = 1; frame <= 31; ++frame) {
      // The target walks sideways; the path homes on it.
      Object("Target").SetPosition(Object("Target").Position() + Vec3{0, 0, 0.1f});
      world.Step(1, kDt);
      float y = Height();
      if (frame == 16) {
        EXPECT_FLOAT_EQ(y, c.apex);
      }
      // Rising to the apex, falling after it, never a jump between two frames.
      if (frame <= 16) {
        EXPECT_GT(y, previous);
      } else {
        EXPECT_LT(y, previous);
      }
      EXPECT_LT(std::abs(y - previous), 1.0f);
      previous = y;
      ASSERT_TRUE(Mover().isFlying) << frame;
    }
    // Sideways progress is even in time, so after 31 of 32 frames x is 4 * 31/32 = 3.875.
    EXPECT_NEAR(Object("Handcuff").Position().x, 4 * (31.0f / 32), 1e-4f);
    // The target moves once more before the last frame, so the landing has to use its current
    // position and not that of the frame before.
    Object("Target").SetPosition(Object("Target").Position() + Vec3{0, 0, 0.1f});
    world.Step(1, kDt);
    EXPECT_FALSE(Mover().isFlying);
    EXPECT_EQ(Object("Handcuff").Position(), Object("Target").Position());
    EXPECT_EQ(Object("Handcuff").LocalRotation(), Quat::Euler(-20, 0, 0));
    // Landed: it stays put while the target walks on.
    Vec3 landed = Object("Handcuff").Position();
    Object("Target").SetPosition({9, 9, 9});
    world.Step(10, kDt);
    EXPECT_EQ(Object("Handcuff").Position(), landed);
  }
}

TEST_F(Flight, ReTargetingMidFlightStartsAFreshFlightFromWhereItIs) {
  Object("Target").SetPosition({4, 1, 0});
  Object("Other").SetPosition({-4, 0, 0});
  Cuff().SetFlightTarget(&Object("Target"));
  world.Step(16, kDt);
  ASSERT_FLOAT_EQ(Height(), 6);
  Vec3 from = Object("Handcuff").Position();
  // The handcuff is now at x = 2 and height 6, halfway through the first flight. The new flight
  // must not inherit that progress.
  Cuff().SetFlightTarget(&Object("Other"));
  world.Step(16, kDt);
  // The new apex is 5 above the higher end, the handcuff's own 6; x is halfway from there.
  EXPECT_FLOAT_EQ(Height(), 11);
  // With from.x = 2 the halfway point to -4 is (2 - 4) / 2 = -1.
  EXPECT_NEAR(Object("Handcuff").Position().x, (from.x - 4) / 2, 1e-4f);
  // Together with the 16 frames above this makes 31, so the new flight still has its full length.
  world.Step(15, kDt);
  EXPECT_TRUE(Mover().isFlying);
  world.Step(1, kDt);
  EXPECT_FALSE(Mover().isFlying);
  EXPECT_EQ(Object("Handcuff").Position(), Object("Other").Position());
}

TEST_F(Flight, DestroyAfterLandEndsTheHandcuffAndCancelStopsItMidAir) {
  Object("Target").SetPosition({4, 0, 0});
  Cuff().SetFlightTarget(&Object("Target"));
  Cuff().DestroyAfterLand();
  world.Step(31, kDt);
  // The handcuff must survive frame 31. The Ref is taken here because looking it up by name after
  // the next frame would find nothing to dereference.
  Ref<SceneObject> cuff(Object("Handcuff"));
  ASSERT_TRUE(cuff);
  world.Step(1, kDt);
  EXPECT_FALSE(cuff);

  world.Load([](Scene& s) {
    SceneObject& c = s.CreateObject("Handcuff");
    c.AddComponent<HandcuffMovementHandler>();
    c.AddComponent<Handcuff>();
    s.CreateObject("Target").SetPosition({4, 0, 0});
  });
  Cuff().SetFlightTarget(&Object("Target"));
  // Eight frames are a quarter of the flight, well before the apex.
  world.Step(8, kDt);
  Vec3 midAir = Object("Handcuff").Position();
  Cuff().CancelFlight();
  // Only 24 frames of the flight were left, so 40 would have brought an uncancelled one to its
  // target.
  world.Step(40, kDt);
  EXPECT_EQ(Object("Handcuff").Position(), midAir);
}

TEST_F(Flight, ATargetGoneMidFlightIsLandedOnWhereItWasLastSeen) {
  Object("Target").SetPosition({4, 1, 0});
  Cuff().SetFlightTarget(&Object("Target"));
  world.Step(10, kDt);
  // Ten frames have passed and 22 remain, so the flight must finish on time without a target to
  // ask for its position.
  world.scene().Destroy(Object("Target"));
  world.Step(22, kDt);
  EXPECT_FALSE(Mover().isFlying);
  EXPECT_EQ(Object("Handcuff").Position(), (Vec3{4, 1, 0}));
}

TEST_F(Flight, OwningAHandcuffSwitchesItsPickUpColliderOffAndReportsAMissingReferenceOnce) {
  // The pointer is kept so that the collider can still be inspected after the handcuff's own
  // reference to it is reset.
  auto* box = Object("Handcuff").GetComponent<BoxCollider>();
  EXPECT_EQ(Cuff().boxCollider.Get(), box);
  EXPECT_EQ(Cuff().sphereMovement.Get(), &Mover());
  // With the reference gone, the first call has to log the problem and still switch the collider
  // off; the repeated call must not log again.
  Cuff().boxCollider.Reset();
  Cuff().SetToplandiMi(true);
  Cuff().SetToplandiMi(true);
  EXPECT_EQ(world.log.Count("box collider null"), 1);
  EXPECT_FALSE(box->Enabled());
  EXPECT_TRUE(Cuff().ToplandiMi());
  Cuff().SetToplandiMi(false);
  EXPECT_FALSE(Cuff().ToplandiMi());
  EXPECT_FALSE(box->Enabled());  // never on again
}

}  // namespace
}  // namespace pt
