// The first map as a player sees it, on the game's own content: the opening frame, the stick's
// heading on the screen and the officer behind a building. Each test keeps its frame under
// the build folder's screenshots/ to look at.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/desktop/SceneRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/render/MeshRenderer.h"
#include "tests/app/DesktopFixture.h"

namespace pt::desktoptest {
namespace {

void EachObject(const SceneObject& o, const std::function<void(const SceneObject&)>& f) {
  f(o);
  for (const SceneObject* c : o.Children()) EachObject(*c, f);
}

TEST_F(DesktopTest, TheFirstFrameShowsTheOfficerInTheMiddle) {
  StartTown(1);
  Frames(1);
  KeepFrame("first-frame");
  Vec2 p = Project(Object("Officer").Position());
  EXPECT_NEAR(p.x, width * 0.5f, width * 0.05f);
  EXPECT_NEAR(p.y, height * 0.5f, height * 0.15f);
  // His uniform, not the road, is what the middle of the screen shows.
  Rgb c = Pixel(int(p.x), int(p.y));
  EXPECT_GT(c.b, c.r + 40) << c.r << " " << c.g << " " << c.b;
}

TEST_F(DesktopTest, PushingTheStickUpWalksTheOfficerUpTheScreen) {
  StartTown(1);
  Frames(1);
  SceneObject& officer = Object("Officer");
  SceneObject& camera = Object("Main Camera");
  Vec3 start = officer.Position();
  Vec3 eye = camera.Position();
  Quat look = camera.Rotation();
  Key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  app->PumpEvents();
  Frames(60);
  Key(SDL_KEYUP, SDL_SCANCODE_UP);
  app->PumpEvents();
  // Both places seen through the view of the first frame.
  Vec3 end = officer.Position();
  camera.SetPosition(eye);
  camera.SetRotation(look);
  Vec2 a = Project(start), b = Project(end);
  EXPECT_GT(b.y - a.y, height * 0.05f) << "he walked " << (end - start).Length() << " units";
  EXPECT_LT(std::fabs(b.x - a.x), width * 0.02f);
}

TEST_F(DesktopTest, TheOfficerShowsThroughTheTallestBuilding) {
  StartTown(1);
  Frames(1);
  // The tallest solid block of the town.
  const SceneObject* tallest = nullptr;
  const MeshRenderer* walls = nullptr;
  for (const SceneObject* root : game->GetRuntime().ActiveScene()->Roots())
    EachObject(*root, [&](const SceneObject& o) {
      auto* r = o.GetComponent<MeshRenderer>();
      if (!r || !o.GetComponent<NavObstacle>() || !o.ActiveInHierarchy()) return;
      if (!walls || r->size.y > walls->size.y) tallest = &o, walls = r;
    });
  ASSERT_TRUE(walls);
  // The officer just north of it, the camera where the follow puts it: the block stands
  // between them.
  SceneObject& officer = Object("Officer");
  SceneObject& camera = Object("Main Camera");
  Vec3 offset = camera.Position() - officer.Position();
  Vec3 at = tallest->Position() + Vec3{0, officer.Position().y, walls->size.z * 0.5f + 0.8f};
  officer.SetPosition(at);
  camera.SetPosition(at + offset);
  Frames(2);
  KeepFrame("behind-the-tallest-building");
  officer.SetPosition(at);
  camera.SetPosition(at + offset);

  // His middle shows his flat silhouette colour, the wall beside him its own.
  Vec2 p = Project(officer.Position());
  Vec3 right = camera.Rotation() * Vec3{1, 0, 0};
  Vec2 q = Project(officer.Position() + right * 1.5f);
  Rgb seen = Pixel(int(p.x), int(p.y)), wall = Pixel(int(q.x), int(q.y));
  EXPECT_NEAR(seen.r, 255 * kSilhouette.r, 6) << tallest->Name();
  EXPECT_NEAR(seen.g, 255 * kSilhouette.g, 6);
  EXPECT_NEAR(seen.b, 255 * kSilhouette.b, 6);
  EXPECT_GT(std::abs(wall.r - seen.r) + std::abs(wall.g - seen.g) + std::abs(wall.b - seen.b), 90);
}

}  // namespace
}  // namespace pt::desktoptest
