// The gather keeps the scene's tree and its world matrices between frames: whatever the tree
// does in between, a kept list must draw what a list gathered from nothing draws, to the bit.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/desktop/RenderList.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/ContentWorld.h"

namespace pt {
namespace {

// Compares bits, not values: 0.0 and -0.0 differ here though == calls them equal. Any padding in T
// would count too. Empty vectors skip memcmp because their data() may be null.
template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || !std::memcmp(a.data(), b.data(), a.size() * sizeof(T)));
}

// Batches are paired by index, so their order must match as well as their contents. The size check
// is an ASSERT because the loop would otherwise index past the shorter list; it leaves only this
// function, and the caller goes on to its next change.
void ExpectSameDrawing(const RenderList& kept, const RenderList& fresh) {
  ASSERT_EQ(kept.Batches().size(), fresh.Batches().size());
  for (size_t i = 0; i < kept.Batches().size(); ++i) {
    const InstanceBatch& a = *kept.Batches()[i];
    const InstanceBatch& b = *fresh.Batches()[i];
    EXPECT_EQ(a.shape, b.shape) << "batch " << i;
    EXPECT_EQ(a.transparent, b.transparent) << "batch " << i;
    EXPECT_EQ(a.seeThrough, b.seeThrough) << "batch " << i;
    EXPECT_TRUE(SameBytes(a.instances, b.instances)) << "batch " << i;
  }
  EXPECT_TRUE(SameBytes(kept.blobs, fresh.blobs));
}

SceneObject& Box(Scene& s, const char* name, Vec3 at, Vec3 size, SceneObject* parent = nullptr) {
  SceneObject& o = s.CreateObject(name, parent);
  o.SetLocalPosition(at);
  o.AddComponent<MeshRenderer>().size = size;
  return o;
}

struct Change {
  std::string name;
  std::function<void(Scene&)> apply;
};

TEST(DesktopGather, AKeptListDrawsWhatAFreshOneDraws) {
  test::ContentWorld cw;
  Template person = cw.Get("criminal");
  SceneObject *house = nullptr, *wing = nullptr, *walker = nullptr, *post = nullptr;
  cw.Load([&](Scene& s) {
    // Three levels deep, so a move must reach grandchildren: House at (4, 0, 4) puts Wing at (4,
    // 2, 8) and Chimney at (5, 3, 8). Moving House to (5, 0, 3) must take Chimney to (6, 3, 7)
    // though its own local position never changed.
    house = &Box(s, "House", {4, 0, 4}, {6, 4, 6});
    wing = &Box(s, "Wing", {0, 2, 4}, {2, 1, 2}, house);
    Box(s, "Chimney", {1, 1, 0}, {0.3f, 1, 0.3f}, wing);
    post = &Box(s, "Post", {-3, 0, 0}, {0.2f, 2, 0.2f});
    walker = s.Spawn(person, {0, 0, -2}, Quat::Identity());
  });
  cw.world.Step();
  Scene& scene = cw.scene();
  RenderList kept;
  // Fills the kept list before any change, so that even the first comparison tests a list with
  // something remembered.
  GatherScene(scene, 540, 960, nullptr, kept);

  SceneObject* spawned = nullptr;
  // The changes run in this order on one scene and build on each other: showing the house again
  // means something only after it moved while hidden. A new entry must fit the state left by those
  // above it, and walker is gone after it leaves.
  const std::vector<Change> changes = {
      {"nothing", [](Scene&) {}},
      {"a parent moves, its children with it",
       [&](Scene&) {
         house->SetLocalPosition({5, 0, 3});
       }},
      {"a child turns", [&](Scene&) { wing->SetLocalRotation(Quat::Euler(0, 30, 0)); }},
      {"a person walks",
       [&](Scene&) {
         walker->SetPosition({1, 0, -1});
       }},
      // Its children were not reached while it was hidden: they must not keep the old pose.
      {"a parent hides", [&](Scene&) { house->SetActive(false); }},
      {"it moves while hidden",
       [&](Scene&) {
         house->SetLocalPosition({-4, 0, 6});
       }},
      {"it shows again", [&](Scene&) { house->SetActive(true); }},
      {"a child hides and its parent moves",
       [&](Scene&) {
         // Wing is skipped while its parent goes from x = -4 to x = -5. When it shows again, its
         // matrix must come from the parent's new place although nothing moved in that step.
         wing->SetActive(false);
         house->SetLocalPosition({-5, 0, 6});
       }},
      {"the child shows again", [&](Scene&) { wing->SetActive(true); }},
      {"a renderer is switched off",
       [&](Scene&) { house->GetComponent<MeshRenderer>()->SetEnabled(false); }},
      {"and on", [&](Scene&) { house->GetComponent<MeshRenderer>()->SetEnabled(true); }},
      {"a child gets a new parent", [&](Scene&) { wing->SetParent(post); }},
      {"a root goes first", [&](Scene&) { post->SetSiblingIndex(0); }},
      {"a renderer grows",
       [&](Scene&) {
         // Only the renderer's size changes, not a transform, so watching positions alone would
         // leave the old box.
         post->GetComponent<MeshRenderer>()->size = {3, 3, 3};
       }},
      {"a person joins under a parent",
       [&](Scene& s) {
         // Post is the first root by now, so the newcomer lands ahead of House in scene order
         // instead of at the end.
         spawned = s.Spawn(person, {2, 0, 0}, Quat::Identity(), post);
       }},
      {"a person leaves", [&](Scene& s) { s.Destroy(*walker); }},
      {"the new one is carried",
       [&](Scene&) {
         // Post now carries Wing with its Chimney as well as the new person, so one move must
         // refresh them all.
         post->SetLocalPosition({-2, 1, 1});
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.apply(scene);
    cw.world.Step();
    GatherScene(scene, 540, 960, nullptr, kept);
    // Made anew for each change, so it has nothing to remember. The world does not step between
    // the two gathers: a difference can only come from what kept held on to.
    RenderList fresh;
    GatherScene(scene, 540, 960, nullptr, fresh);
    ExpectSameDrawing(kept, fresh);
  }
  EXPECT_TRUE(spawned);
}

// The officer and the others a frame asks for by tag are found without a walk, and found again
// as they come, go, hide and move.
TEST(DesktopGather, TaggedObjectsAreFoundAsTheTreeChanges) {
  test::ContentWorld cw;
  SceneObject *a = nullptr, *b = nullptr, *holder = nullptr;
  cw.Load([&](Scene& s) {
    holder = &s.CreateObject("Holder");
    a = &s.CreateObject("A");
    a->SetTag("Mark");
    b = &s.CreateObject("B");
    b->SetTag("Mark");
  });
  Scene& scene = cw.scene();
  // One finder serves all the checks below, so each answer may rest on what it remembered from the
  // tree before the change.
  FoundTagged marks("Mark");
  std::vector<SceneObject*> all;
  // The scene's own walk gives the expected answer. The vectors are compared whole, so the finder
  // must return scene order, not just the same objects.
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(marks.FirstActive(scene), scene.FindWithTag("Mark"));
    all.clear();
    marks.AllActive(scene, all);
    std::vector<SceneObject*> walked;
    scene.FindAllWithTag("Mark", walked);
    EXPECT_EQ(all, walked);
  };
  check("both");
  a->SetActive(false);
  check("the first hidden");
  a->SetActive(true);
  // The order turns from A, B to B, A with no object joining or leaving, so FirstActive must
  // change its answer too.
  b->SetParent(holder);  // under the first root: before A in scene order
  check("moved under the first root");
  a->SetSiblingIndex(0);
  check("a root moved to the front");
  // B's own active flag stays set; it drops out only through its parent.
  holder->SetActive(false);
  check("a parent hidden");
  SceneObject& c = scene.CreateObject("C");
  check("one joined untagged");
  // The tag changes on an object already in the tree, so noticing new objects is not enough.
  c.SetTag("Mark");
  check("it took the tag");
  scene.Destroy(*a);
  check("one left");
  c.SetTag("Untagged");
  check("one dropped the tag");
}

}  // namespace
}  // namespace pt
