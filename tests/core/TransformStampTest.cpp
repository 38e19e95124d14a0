#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace pt {
namespace {

struct StampCase {
  std::string name;
  std::function<void(SceneObject& grand, SceneObject& parent, SceneObject& other)> write;
  bool parentMoves;  // whether the parent (and so the child) sees a new stamp
};

// Every transform write on an object or anywhere above it gives its descendants a new stamp;
// a write beside the chain leaves them alone, so the physics can skip untouched bodies.
TEST(TransformStamp, MovesWithEveryWriteOnTheWayUp) {
  const std::vector<StampCase> cases = {
      {"LocalPosition",
       [](SceneObject&, SceneObject& p, SceneObject&) {
         p.SetLocalPosition({1, 0, 0});
       },
       true},
      {"LocalRotation",
       [](SceneObject&, SceneObject& p, SceneObject&) {
         p.SetLocalRotation(Quat::Euler({0, 30, 0}));
       },
       true},
      {"LocalScale",
       [](SceneObject&, SceneObject& p, SceneObject&) {
         p.SetLocalScale({2, 2, 2});
       },
       true},
      {"LocalEuler",
       [](SceneObject&, SceneObject& p, SceneObject&) {
         p.SetLocalEulerAngles({0, 45, 0});
       },
       true},
      {"Position",
       [](SceneObject&, SceneObject& p, SceneObject&) {
         p.SetPosition({0, 3, 0});
       },
       true},
      {"Rotation",
       [](SceneObject&, SceneObject& p, SceneObject&) {
         p.SetRotation(Quat::Euler({10, 0, 0}));
       },
       true},
      {"LookAt",
       [](SceneObject&, SceneObject& p, SceneObject&) {
         p.LookAt({5, 0, 5});
       },
       true},
      {"GrandparentMoves",
       [](SceneObject& g, SceneObject&, SceneObject&) {
         g.SetPosition({0, 0, 7});
       },
       true},
      {"NewParentKeepingPose",
       [](SceneObject&, SceneObject& p, SceneObject& o) { p.SetParent(&o); }, true},
      {"NewParentTakingLocal",
       [](SceneObject&, SceneObject& p, SceneObject& o) { p.SetParent(&o, false); }, true},
      {"BecomesARoot", [](SceneObject&, SceneObject& p, SceneObject&) { p.SetParent(nullptr); },
       true},
      {"SiblingMoves",
       [](SceneObject&, SceneObject&, SceneObject& o) {
         o.SetPosition({9, 9, 9});
       },
       false},
      {"SiblingOrder", [](SceneObject&, SceneObject& p, SceneObject&) { p.SetAsLastSibling(); },
       false},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject grand("Grand"), parent("Parent"), child("Child"), other("Other");
    parent.SetParent(&grand);
    child.SetParent(&parent);
    other.SetPosition({4, 0, 0});
    uint64_t parentBefore = parent.TransformStamp(), childBefore = child.TransformStamp();
    uint64_t grandBefore = grand.TransformStamp();
    c.write(grand, parent, other);
    EXPECT_EQ(parent.TransformStamp() != parentBefore, c.parentMoves);
    EXPECT_EQ(child.TransformStamp() != childBefore, c.parentMoves);
    if (c.name != "GrandparentMoves") {
      EXPECT_EQ(grand.TransformStamp(), grandBefore);
    }
  }
}

// A reading taken after a move equals the next one until something moves again.
TEST(TransformStamp, StandsStillWhileNothingMoves) {
  SceneObject parent("Parent"), child("Child");
  child.SetParent(&parent);
  uint64_t a = child.TransformStamp();
  (void)child.Position();
  (void)child.Rotation();
  (void)child.LossyScale();
  EXPECT_EQ(child.TransformStamp(), a);
  child.SetLocalPosition(child.LocalPosition());  // a write is a write, even of the same value
  EXPECT_NE(child.TransformStamp(), a);
}

}  // namespace
}  // namespace pt
