// The first map as a player sees it, on the game's own content: the opening frame, the stick's
// heading on the screen and the officer behind a building. Each test keeps its frame under
// the build folder's screenshots/ to look at.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/desktop/SceneRenderer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/CameraFollow.h"
#include "game/criminals/CriminalArrestHandler.h"
#include "game/criminals/EmojiHandler.h"
#include "game/money/MoneyManager.h"
#include "game/world/VictimAnimatorHandler.h"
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

// How far apart two colours are, summed over the channels.
int Distance(Rgb a, Color b) {
  return std::abs(a.r - int(255 * b.r)) + std::abs(a.g - int(255 * b.g)) +
         std::abs(a.b - int(255 * b.b));
}

TEST_F(DesktopTest, TheArrowLiesOnTheGroundInFrontOfTheOfficer) {
  StartTown(1);
  Frames(1);
  KeepFrame("arrow");
  SceneObject& arrow = Object("Officer/Arrow Pivot/Arrow");
  EXPECT_LT(arrow.Position().y, 0.2f);
  Vec2 p = Project(arrow.Position());
  EXPECT_LT(
      Distance(Pixel(int(p.x), int(p.y)), arrow.GetComponent<MeshRenderer>()->material->color), 20);
}

// A criminal of the town seen close: his arrest ring half full, then his emoji's face, then
// the prison costume on him.
TEST_F(DesktopTest, TheArrestCuesReadOnScreen) {
  StartTown(1);
  Frames(1);
  SceneObject& criminal = *game->GetRuntime().ActiveScene()->FindWithTag("Criminal");
  SceneObject& camera = Object("Main Camera");
  Vec3 offset = camera.Position() - Object("Officer").Position();
  auto& handler = *criminal.GetComponent<CriminalArrestHandler>();
  // Held close over him: the follow would ease back towards the officer.
  camera.GetComponent<CameraFollow>()->SetEnabled(false);
  auto look = [&] {
    camera.SetPosition(criminal.Position() + offset * 0.5f);
    Frames(1);
  };

  handler.currentTimer = handler.waitTimer * 0.5f;
  look();
  KeepFrame("arrest-ring-half-full");
  // The ring fills clockwise from the top of the screen: its right half is full, its left empty.
  Vec3 feet = criminal.Position();
  auto ring = [&](float at) {
    Vec3 away = feet - camera.Position();
    float yaw = std::atan2(away.x, away.z) + at * 2 * kPi;
    Vec3 p = feet + Vec3{std::sin(yaw), 0, std::cos(yaw)} * kArrestRingRadius;
    Vec2 s = Project(Vec3{p.x, kArrestRingLift, p.z});
    return Pixel(int(s.x), int(s.y));
  };
  // Segment middles, clear of the gaps between them.
  float half = 0.5f / kArrestRingSegments;
  EXPECT_LT(Distance(ring(0.25f + half), kArrestRingFull), 30);
  EXPECT_LT(Distance(ring(0.75f + half), kArrestRingEmpty), 30);

  SceneObject& bubble = *criminal.GetComponent<EmojiHandler>()->emojiObject;
  bubble.SetActive(true);
  look();
  KeepFrame("face-on-a-bubble");
  const Material* face = bubble.FindChild("Bubble")->GetComponent<MeshRenderer>()->material;
  Vec3 right = camera.Rotation() * Vec3{1, 0, 0};
  Vec3 up = camera.Rotation() * Vec3{0, 1, 0};
  Vec2 cheek = Project(bubble.Position() + right * 0.24f - up * 0.05f);
  Vec2 mouth = Project(bubble.Position() - up * 0.14f);
  EXPECT_LT(Distance(Pixel(int(cheek.x), int(cheek.y)), face->color), 20);
  EXPECT_GT(Distance(Pixel(int(mouth.x), int(mouth.y)), face->color), 200);

  bubble.SetActive(false);
  handler.currentTimer = 0;
  handler.ChangeCostume();
  look();
  KeepFrame("full-orange-outfit");
  // Each clothing part at its middle: lit orange, never the dark of his own clothes.
  for (const char* part :
       {"Model/Body", "Model/Body/ArmL", "Model/Body/ArmR", "Model/LegL", "Model/LegR"}) {
    SCOPED_TRACE(part);
    const SceneObject& o = *criminal.FindChild(part);
    const MeshRenderer& r = *o.GetComponent<MeshRenderer>();
    Vec2 p = Project(o.Position() + o.Rotation() * r.center);
    // A limb raised or turned away may show only beside its middle: any pixel of a small
    // window around it will do.
    bool orange = false;
    for (int dy = -4; dy <= 4 && !orange; ++dy)
      for (int dx = -4; dx <= 4 && !orange; ++dx) {
        Rgb c = Pixel(int(p.x) + dx, int(p.y) + dy);
        orange = c.r > 170 && c.r > c.g + 50 && c.g > c.b + 20;
      }
    EXPECT_TRUE(orange);
  }
}

// Money the game pays shows as a coin flying to the counter with its clink and a rising "+N";
// money spent plays the purchase sound and flies nothing.
TEST_F(DesktopTest, APaymentFliesToTheCounterAndSpendingChimes) {
  StartTown(1);
  Frames(2);
  AudioOutput& sound = game->GetRuntime().Get<AudioOutput>();
  MoneyManager& money = *game->GetRuntime().ActiveScene()->FindFirst<MoneyManager>();
  EXPECT_EQ(app->Feedback().Flying(), 0) << "the opening balance is no reward";

  money.SetMoney(money.Money() + 17);
  Frames(10);
  KeepFrame("reward-feedback");
  EXPECT_EQ(app->Feedback().Flying(), 1);
  EXPECT_EQ(app->Feedback().Rising(), 1);
  EXPECT_EQ(sound.CountPlayed("Coin", "feedback"), 1);

  money.SetMoney(money.Money() - 10);
  Frames(1);
  EXPECT_EQ(sound.CountPlayed("Purchase", "feedback"), 1);
  EXPECT_EQ(app->Feedback().Flying(), 1);
  Frames(int(RewardFeedback::kRiseSeconds * 60) + 2);
  EXPECT_EQ(app->Feedback().Flying(), 0);
  EXPECT_EQ(app->Feedback().Rising(), 0);
}

// A freed victim's cheer is heard once, when the cheer begins.
TEST_F(DesktopTest, AVictimsCheerIsHeardOnce) {
  StartTown(1);
  Frames(2);
  AudioOutput& sound = game->GetRuntime().Get<AudioOutput>();
  auto* victim = game->GetRuntime().ActiveScene()->FindFirst<VictimAnimatorHandler>();
  ASSERT_TRUE(victim);
  EXPECT_EQ(sound.CountPlayed("Cheer", "feedback"), 0);
  victim->isCelebrating = true;
  Frames(10);
  EXPECT_EQ(sound.CountPlayed("Cheer", "feedback"), 1);
}

// A drag shows the stick: the knob and, around where the press began, its base ring.
TEST_F(DesktopTest, TheStickShowsItsBaseRingWhileDragged) {
  StartTown(1);
  Frames(1);
  // The ring's left edge, clear of the knob dragged to the right, over the street.
  auto ringLeft = [&] {
    Rgb c = Pixel(380 - 103, 960 - 700);
    return c.r + c.g + c.b;
  };
  int before = ringLeft();
  MouseThenFrames(SDL_MOUSEBUTTONDOWN, 380, 700);
  MouseThenFrames(SDL_MOUSEMOTION, 420, 700, 2);
  KeepFrame("stick");
  EXPECT_GT(ringLeft(), before + 60);
  MouseThenFrames(SDL_MOUSEBUTTONUP, 420, 700);
  EXPECT_NEAR(ringLeft(), before, 30) << "the base goes with the knob";
}

TEST_F(DesktopTest, PushingTheStickUpWalksTheOfficerUpTheScreen) {
  // The floating stick dragged straight up with the mouse, and the up arrow key.
  for (bool drag : {true, false}) {
    SCOPED_TRACE(drag ? "the stick dragged up" : "the up key");
    StartTown(1);
    Frames(1);
    SceneObject& officer = Object("Officer");
    SceneObject& camera = Object("Main Camera");
    Vec3 start = officer.Position();
    Vec3 eye = camera.Position();
    Quat look = camera.Rotation();
    if (drag) {
      MouseThenFrames(SDL_MOUSEBUTTONDOWN, 270, 700);
      MouseThenFrames(SDL_MOUSEMOTION, 270, 620, 60);
      MouseThenFrames(SDL_MOUSEBUTTONUP, 270, 620);
    } else {
      Key(SDL_KEYDOWN, SDL_SCANCODE_UP);
      app->PumpEvents();
      Frames(60);
      Key(SDL_KEYUP, SDL_SCANCODE_UP);
      app->PumpEvents();
    }
    // Both places seen through the view of the first frame.
    Vec3 end = officer.Position();
    camera.SetPosition(eye);
    camera.SetRotation(look);
    Vec2 a = Project(start), b = Project(end);
    EXPECT_GT(b.y - a.y, height * 0.05f) << "he walked " << (end - start).Length() << " units";
    EXPECT_LT(std::fabs(b.x - a.x), width * 0.02f) << "drift " << b.x - a.x << " px";
  }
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
  // Two criminals in his file, just behind him: the block hides them too.
  Scene& scene = *game->GetRuntime().ActiveScene();
  std::vector<SceneObject*> waiting;
  scene.FindAllWithTag("Criminal", waiting);
  ASSERT_GE(waiting.size(), 2u);
  std::vector<SceneObject*> file = {waiting[0], waiting[1]};
  SceneObject* line = scene.FindWithTag("Criminals");
  auto place = [&] {
    officer.SetPosition(at);
    camera.SetPosition(at + offset);
    for (size_t i = 0; i < file.size(); ++i)
      file[i]->SetPosition(Vec3{at.x + (i ? 1.0f : -1.0f), 0, at.z + 1.6f});
  };
  for (SceneObject* p : file) p->SetParent(line);
  place();
  for (SceneObject* p : file) p->SetActive(false);
  Frames(1);
  std::vector<uint8_t> without = pixels;
  for (SceneObject* p : file) p->SetActive(true);
  place();
  Frames(1);
  KeepFrame("behind-the-tallest-building");
  // Each of them shows through the thinned block: most of a window on his body differs from
  // the frame without him.
  for (SceneObject* p : file) {
    Vec2 c = Project(p->Position() + Vec3{0, 1.0f, 0});
    int differ = 0, looked = 0;
    for (int dy = -8; dy <= 8; dy += 2)
      for (int dx = -4; dx <= 4; dx += 2) {
        int x = int(c.x) + dx, y = int(c.y) + dy;
        size_t i = (size_t(height - 1 - y) * width + x) * 4;
        Rgb before{without[i], without[i + 1], without[i + 2]}, now = Pixel(x, y);
        ++looked;
        differ +=
            std::abs(before.r - now.r) + std::abs(before.g - now.g) + std::abs(before.b - now.b) >
            40;
      }
    EXPECT_GT(differ * 2, looked) << p->Name() << ": " << differ << " of " << looked;
  }
  place();

  // The block in front of him is thinned away: his middle shows him (his uniform, or his flat
  // silhouette where a remaining dot of wall stands in front), never the wall.
  Vec2 p = Project(officer.Position());
  Rgb seen = Pixel(int(p.x), int(p.y));
  bool uniform = seen.b > seen.r + 40;
  bool silhouette = std::abs(seen.r - int(255 * kSilhouette.r)) < 8 &&
                    std::abs(seen.g - int(255 * kSilhouette.g)) < 8 &&
                    std::abs(seen.b - int(255 * kSilhouette.b)) < 8;
  EXPECT_TRUE(uniform || silhouette)
      << tallest->Name() << " " << seen.r << " " << seen.g << " " << seen.b;
  // Most of a small window around him is not the wall's own colour.
  const Material* wall = walls->material;
  ASSERT_TRUE(wall);
  int wallLike = 0;
  for (int dy = -6; dy <= 6; dy += 2)
    for (int dx = -4; dx <= 4; dx += 2)
      wallLike += Distance(Pixel(int(p.x) + dx, int(p.y) + dy), wall->color) < 60;
  EXPECT_LT(wallLike, 35 / 3) << wallLike << " of 35 points show the wall";
}

}  // namespace
}  // namespace pt::desktoptest
