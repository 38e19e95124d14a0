// The prison costume on a model of many parts: the arrest swaps one renderer's material, and
// every piece of clothing follows it while each limb keeps its own animated pose.

#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/RenderList.h"
#include "engine/animation/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshPart.h"
#include "game/criminals/CriminalArrestHandler.h"
#include "tests/support/ContentWorld.h"

namespace pt {
namespace {

// The drawn copies of the scene in one colour.
std::vector<Instance> InColour(const RenderList& list, Color c) {
  std::vector<Instance> out;
  for (const InstanceBatch* b : list.Batches())
    for (const Instance& i : b->instances)
      if (i.color == c) out.push_back(i);
  return out;
}

TEST(DesktopOutfit, TheWholeOutfitTurnsOrangeAndTheLimbsStillSwing) {
  for (const char* name : {"criminal", "bonus_criminal"}) {
    SCOPED_TRACE(name);
    test::ContentWorld cw;
    Template person = cw.Get(name);
    SceneObject* spawned = nullptr;
    cw.Load([&](Scene& s) { spawned = s.Spawn(person, Vec3::Zero(), Quat::Identity()); });
    cw.world.Step();
    auto* handler = spawned->GetComponent<CriminalArrestHandler>();
    ASSERT_TRUE(handler && handler->criminalRenderer && handler->prisonMaterial);
    handler->criminalRenderer->material = handler->prisonMaterial;

    RenderList list;
    GatherScene(cw.scene(), 540, 960, nullptr, list);
    Color orange = handler->prisonMaterial->color;
    // The torso and both arms and legs.
    EXPECT_EQ(InColour(list, orange).size(), 5u);

    SceneObject* arm = spawned->FindChild("Model/Body/ArmL");
    ASSERT_TRUE(arm);
    spawned->FindChild("Model")->GetComponent<AnimationController>()->SetBool("isRunning", true);
    cw.world.Step(10);
    Quat before = arm->LocalRotation();
    cw.world.Step(20);
    Quat after = arm->LocalRotation();
    EXPECT_LT(std::fabs(Dot(before, after)), 0.99999f) << "the arm stands still";
    GatherScene(cw.scene(), 540, 960, nullptr, list);
    EXPECT_EQ(InColour(list, orange).size(), 5u);
  }
}

}  // namespace
}  // namespace pt
