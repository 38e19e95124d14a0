// What the player sees at the moments that matter, on the game's own content: each area's
// flight at its peak, the balance counter at its largest and two quick rewards. Each test
// keeps its frames under the build folder's screenshots/ to look at.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/desktop/MusicLoop.h"
#include "app/desktop/OccluderFade.h"
#include "app/desktop/RewardFeedback.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraFollow.h"
#include "game/economy/ZoomManager.h"
#include "game/events/PlayEvents.h"
#include "game/money/MoneyManager.h"
#include "game/setup/GameSounds.h"
#include "tests/app/DesktopFixture.h"

namespace pt::desktoptest {
namespace {

int Difference(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A minute of the autopilot's play, looked at every 2 s outside the showcase flights: the officer
// is always on the screen, and so is what he walks to once it is near (a goal across the town is
// out of any phone's frame until he comes closer).
constexpr float kNearGoal = 16;  // world units

TEST_F(DesktopTest, TheOfficerAndHisTargetStayInFrame) {
  StartTown(1, true);
  Frames(1);
  int samples = 0, officerIn = 0, near = 0, both = 0;
  std::string missed;
  auto inFrame = [&](Vec3 p) {
    Vec2 q = Project(p);
    return q.x >= 0 && q.y >= 0 && q.x < width && q.y < height;
  };
  for (int s = 0; s < 30; ++s) {
    for (int i = 0; i < 119; ++i) game->Frame(1.0f / 60.0f);
    Frames(1);
    if (s % 10 == 4) KeepFrame("autopilot-" + std::to_string(2 * (s + 1)) + "s");
    // A showcase flight owns the camera and looks at the pad it reveals, not at the officer.
    if (Object("Main Camera").GetComponent<CameraFollow>()->isZoomingToSpecificPoint) continue;
    Vec3 officer = Object("Officer").Position();
    ++samples;
    officerIn += inFrame(officer);
    const SceneObject* target = game->GetAutopilot()->Target();
    if (!target || !target->ActiveInHierarchy()) continue;
    if ((target->Position() - officer).Length() > kNearGoal) continue;
    ++near;
    if (inFrame(officer) && inFrame(target->Position())) {
      ++both;
    } else {
      missed += " " + std::to_string(2 * (s + 1)) + "s:" + target->Name();
      KeepFrame("autopilot-missed-" + std::to_string(2 * (s + 1)) + "s");
    }
  }
  EXPECT_GE(samples, 25) << "flights took most of the minute";
  EXPECT_EQ(officerIn, samples);
  ASSERT_GT(near, 10);
  EXPECT_GE(both * 100, near * 95) << both << " of " << near << ", missed:" << missed;
}

// Every flight point of both maps (and the first map's variants), held at its peak with the
// follow's tilt and lens: most of the pad it reveals shows, unhidden by roofs. A pad's pixel counts
// when the frame with the pad differs there from the frame without it.
TEST_F(DesktopTest, EveryShowcasePeakShowsItsPad) {
  for (int build : {1, 2, 3, 4}) {
    StartTown(build);
    Frames(1);
    Scene& scene = *game->GetRuntime().ActiveScene();
    auto* zoom = scene.FindFirst<ZoomManager>();
    ASSERT_TRUE(zoom);
    SceneObject& camera = Object("Main Camera");
    auto* follow = camera.GetComponent<CameraFollow>();
    follow->SetEnabled(false);
    camera.SetRotation(Quat::Euler(follow->defaultEulerAngles));
    camera.GetComponent<Camera>()->fieldOfView = follow->initialFOV;
    for (size_t k = 0; k < zoom->zoomableAreas.size(); ++k) {
      SceneObject& pad = *zoom->areasToUnlock[k];
      SCOPED_TRACE(std::to_string(build) + " " + pad.Name());
      camera.SetPosition(zoom->zoomableAreas[k]->Position());
      pad.SetActive(false);
      Frames(1);
      std::vector<uint8_t> without = pixels;
      pad.SetActive(true);
      Frames(1);
      KeepFrame("showcase-" + std::to_string(build) + "-" + pad.Name());
      int inFrame = 0, seen = 0;
      for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
          Vec3 p = pad.Position() + Vec3{-1.2f + 0.3f * i, 0.06f, -1.2f + 0.3f * j};
          Vec2 s = Project(p);
          int x = int(s.x), y = int(s.y);
          if (x < 0 || y < 0 || x >= width || y >= height) continue;
          ++inFrame;
          size_t at = (size_t(height - 1 - y) * width + x) * 4;
          Rgb before{without[at], without[at + 1], without[at + 2]};
          seen += Difference(before, Pixel(x, y)) > 30;
        }
      EXPECT_EQ(inFrame, 81) << "the pad lies outside the frame";
      EXPECT_GE(seen, 81 * 6 / 10) << seen << " of 81 points show";
      pad.SetActive(false);
    }
  }
}

// The largest balance the counter can hold sits inside its pill with room to spare.
TEST_F(DesktopTest, TheCounterHoldsTheLargestBalanceInsideItsPill) {
  StartTown(1);
  Frames(1);
  game->GetRuntime().ActiveScene()->FindFirst<MoneyManager>()->SetMoney(2147483647);
  Frames(30);
  KeepFrame("counter-2147483647");
  UiRect pill = Object("Money Label/Pill").GetComponent<RectTransform>()->ScreenRect();
  // The gold of the digits: none outside the pill's inner part, plenty inside it.
  auto gold = [](Rgb c) { return c.r > 200 && c.g > 160 && c.b < 110; };
  int inside = 0, outside = 0;
  float margin = 12;
  for (int y = int(pill.min.y); y <= int(pill.max.y); ++y)
    for (int x = int(pill.min.x) - 40; x <= int(pill.max.x) + 40; ++x) {
      if (!gold(Pixel(x, y))) continue;
      bool in = x > pill.min.x + margin && x < pill.max.x - margin;
      (in ? inside : outside)++;
    }
  EXPECT_GT(inside, 400);
  EXPECT_EQ(outside, 0);
}

// Two rewards in quick succession rise side by side, each readable.
TEST_F(DesktopTest, TwoQuickRewardsRiseApart) {
  StartTown(1);
  Frames(2);
  MoneyManager& money = *game->GetRuntime().ActiveScene()->FindFirst<MoneyManager>();
  money.SetMoney(money.Money() + 5);
  Frames(3);
  money.SetMoney(money.Money() + 7);
  Frames(8);
  KeepFrame("two-quick-rewards");
  ASSERT_EQ(app->Feedback().Rising(), 2);
  Vec2 a = app->Feedback().RisingFrom(0), b = app->Feedback().RisingFrom(1);
  EXPECT_GT(std::fabs(a.x - b.x), 80) << a.x << " " << b.x;
}

// A running call: one countdown, under the balance, with a caption that says what it counts;
// between calls neither shows. The call's zoom keeps the officer on the call spot and the place
// the group appears in the frame.
TEST_F(DesktopTest, TheCallsCountdownAndZoomShowWhatMatters) {
  StartTown(1);
  Frames(2);
  UiRect backing =
      Object("Emergency Countdown/Backing").GetComponent<RectTransform>()->ScreenRect();
  auto redAt = [&] {
    Rgb c = Pixel(int(backing.min.x + 8), int(backing.Center().y));
    return c.r > c.g + 60 && c.r > c.b + 60 && c.r < 200;
  };
  EXPECT_FALSE(redAt()) << "no caption between calls";
  Object("Emergency Countdown/Countdown").GetComponent<Text>()->text = "00:29";
  // The officer on the call spot's place, the camera in its zoom there.
  SceneObject& officer = Object("Officer");
  Vec3 spot = Object("Event Zone").Position();
  officer.SetPosition(spot + Vec3{0, 1.02f, 0});
  SceneObject& camera = Object("Main Camera");
  auto* follow = camera.GetComponent<CameraFollow>();
  camera.SetPosition(officer.Position() + follow->zoomedPosOffset);
  camera.GetComponent<Camera>()->fieldOfView = follow->zoomedFov;
  Frames(3);
  KeepFrame("call-countdown-and-zoom");
  EXPECT_TRUE(redAt()) << "the caption's backing shows while the call runs";
  EXPECT_TRUE(follow->isZoomOn);
  for (Vec3 p : {officer.Position(), Object("Emergency Spawn Point").Position()}) {
    Vec2 s = Project(p);
    EXPECT_GT(s.x, width * 0.05f);
    EXPECT_LT(s.x, width * 0.95f);
    EXPECT_GT(s.y, height * 0.1f);
    EXPECT_LT(s.y, height * 0.85f);
  }
  // The call's reward rises over the place its burst goes off, not over the officer.
  MoneyManager& money = *game->GetRuntime().ActiveScene()->FindFirst<MoneyManager>();
  RecordPlay(game->GetRuntime(), PlayEventKind::CallCleared);
  money.SetMoney(money.Money() + 1000);
  // One frame: the camera is still easing into the zoom, so the burst is projected with the view
  // the reward was placed in.
  Frames(1);
  KeepFrame("call-reward");
  ASSERT_EQ(app->Feedback().Rising(), 1);
  Vec2 burst = Project(Object("Emergency Spawn Point").Position() + Vec3{0, 2.2f, 0});
  Vec2 from = app->Feedback().RisingFrom(0);
  EXPECT_LT((from - burst).Length(), 20)
      << from.x << "," << from.y << " vs " << burst.x << "," << burst.y;
}

// The shop open: each row with its icon and what its next level gives.
TEST_F(DesktopTest, TheShopsRowsShowAnIconAndTheirNextLevel) {
  StartTown(1);
  Frames(2);
  SceneObject& officer = Object("Officer");
  SceneObject& camera = Object("Main Camera");
  Vec3 offset = camera.Position() - officer.Position();
  officer.SetPosition(Object("Upgrades/Shop").Position() + Vec3{0, 1.02f, 0});
  camera.SetPosition(officer.Position() + offset);
  Frames(60);
  KeepFrame("shop");
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    std::string row = "Shop Canvas/Shop Panel/Row " + std::to_string(r);
    const SceneObject& icon = Object(row + "/Icon");
    Vec2 c = icon.GetComponent<RectTransform>()->ScreenRect().Center();
    // Beside the mark in its middle: the disc's own colour.
    Rgb seen = Pixel(int(c.x) - 20, int(c.y));
    Color tint = icon.GetComponent<Image>()->color;
    EXPECT_LT(std::abs(seen.r - int(255 * tint.r)) + std::abs(seen.g - int(255 * tint.g)) +
                  std::abs(seen.b - int(255 * tint.b)),
              40);
    EXPECT_NE(Object(row + "/Effect").GetComponent<Text>()->text.find("LV 1"), std::string::npos);
  }
  // A press on a buy button clicks, once, whether or not the balance pays for it.
  AudioOutput& sound = game->GetRuntime().Get<AudioOutput>();
  Vec2 buy = Object("Shop Canvas/Shop Panel/Row 0/Buy")
                 .GetComponent<RectTransform>()
                 ->ScreenRect()
                 .Center();
  MouseThenFrames(SDL_MOUSEBUTTONDOWN, int(buy.x), height - int(buy.y), 2);
  MouseThenFrames(SDL_MOUSEBUTTONUP, int(buy.x), height - int(buy.y), 2);
  EXPECT_EQ(sound.CountPlayed("Tap", "feedback"), 1);
}

// Each moment of play is heard once, by its own sound.
TEST_F(DesktopTest, EachEventPlaysItsOwnSoundOnce) {
  StartTown(1);
  Frames(2);
  AudioOutput& sound = game->GetRuntime().Get<AudioOutput>();
  const struct {
    PlayEventKind kind;
    const char* clip;
  } kCues[] = {{PlayEventKind::Verdict, "Knock"},
               {PlayEventKind::AreaRevealed, "Reveal"},
               {PlayEventKind::CallTaken, "Alarm"}};
  for (const auto& cue : kCues) {
    SCOPED_TRACE(cue.clip);
    RecordPlay(game->GetRuntime(), cue.kind);
    Frames(3);
    EXPECT_EQ(sound.CountPlayed(cue.clip, "feedback"), 1);
  }
  EXPECT_EQ(sound.CountPlayed("Fill", "feedback"), 0);
  // The officer on the handcuff pad he can pay for (below the first area's flight): its bar
  // starts filling, and the rising tone with it.
  game->GetRuntime().ActiveScene()->FindFirst<MoneyManager>()->SetMoney(70);
  SceneObject& officer = Object("Officer");
  SceneObject& camera = Object("Main Camera");
  Vec3 offset = camera.Position() - officer.Position();
  officer.SetPosition(Object("Upgrades/Handcuff Spot").Position() + Vec3{0, 1.02f, 0});
  camera.SetPosition(officer.Position() + offset);
  Frames(20);
  KeepFrame("officer-on-a-pad");
  EXPECT_EQ(sound.CountPlayed("Fill", "feedback"), 1);
  // With him on it, the pad's price shows in dark digits below his feet, and its ring, wider
  // than he is, shows beside him.
  SceneObject& spot = Object("Upgrades/Handcuff Spot");
  Vec2 price = Project(spot.FindChild("Price")->Position());
  int ink = 0;
  for (int dy = -14; dy <= 14; dy += 2)
    for (int dx = -40; dx <= 40; dx += 2) {
      Rgb c = Pixel(int(price.x) + dx, int(price.y) + dy);
      ink += c.r + c.g + c.b < 240;
    }
  EXPECT_GT(ink, 40) << "the price's digits";
  Vec3 right = camera.Rotation() * Vec3{1, 0, 0};
  for (float side : {1.0f, -1.0f}) {
    Vec2 ring = Project(spot.Position() + Vec3{right.x, 0, right.z} * (1.95f * side));
    Rgb c = Pixel(int(ring.x), int(ring.y));
    bool back = c.r + c.g + c.b<260, fill = c.g> c.r + 60 && c.g > c.b + 40;
    EXPECT_TRUE(back || fill) << side << ": " << c.r << " " << c.g << " " << c.b;
  }
}

// Every sound of the game at once, over the music at its loudest: the mix stays below 0.9.
TEST(DesktopMix, EverySoundAtOnceOverTheMusicStaysBelowNineTenths) {
  AudioMixer mixer(48000);
  MusicLoop music(48000);
  std::vector<std::shared_ptr<const AudioClip>> clips;
  for (const char* name :
       {"Hit", "Angry", "Coin", "Purchase", "Cheer", "Fill", "Reveal", "Knock", "Alarm", "Tap"})
    clips.push_back(GameSound(name));
  float peak = 0;
  std::vector<float> out(2 * 1024);
  for (int block = 0; block < int(music.Length() / 1024); ++block) {
    // A fresh round of every sound each second, twice over.
    if (block % 47 == 0)
      for (int twice = 0; twice < 2; ++twice)
        for (const auto& c : clips) mixer.Play(c.get(), 1.0f);
    std::fill(out.begin(), out.end(), 0.0f);
    music.AddTo(out.data(), 1024, 2);
    mixer.MixOver(out.data(), 1024, 2);
    for (float v : out) peak = std::max(peak, std::fabs(v));
  }
  RecordProperty("peak", std::to_string(peak));
  EXPECT_LT(peak, 0.9f);
  EXPECT_GT(peak, 0.5f) << "loud enough to hear";
}

// Two minutes of the autopilot's play on the first map, every sound it makes (the game's and
// the front end's cues) mixed over the music as the device would pull them: no sample reaches
// 0.9, and each kind of cue is heard.
TEST(DesktopMix, TwoMinutesOfPlayOverTheMusicStayBelowNineTenths) {
  auto data = std::filesystem::temp_directory_path() / "pt-mix-run";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  LaunchOptions o;
  o.content = PT_SOURCE_DIR "/content";
  o.scene = 1;
  o.headless = true;
  o.autopilot = true;
  o.store = (data / "progress.db").string();
  o.analytics = (data / "analytics.jsonl").string();
  Game game(o);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  AudioMixer mixer(48000);
  MusicLoop music(48000);
  AudioOutput& output = game.GetRuntime().Get<AudioOutput>();
  output.SetMixer(&mixer);
  RewardFeedback feedback;
  ViewSetup view;
  std::vector<float> out(2 * 800);
  float peak = 0;
  for (int frame = 0; frame < 120 * 60; ++frame) {
    game.Frame(1.0f / 60.0f);
    if (const Scene* scene = game.GetRuntime().ActiveScene())
      feedback.Observe(*scene, view, 540, 960, 1.0f / 60.0f, &output);
    std::fill(out.begin(), out.end(), 0.0f);
    music.AddTo(out.data(), 800, 2);
    mixer.MixOver(out.data(), 800, 2);
    for (float v : out) peak = std::max(peak, std::fabs(v));
  }
  output.SetMixer(nullptr);
  std::filesystem::remove_all(data);
  RecordProperty("peak", std::to_string(peak));
  EXPECT_LT(peak, 0.9f);
  for (const char* cue : {"Hit", "Coin", "Knock", "Fill", "Purchase"})
    EXPECT_GT(output.CountPlayed(cue), 0) << cue;
}

}  // namespace
}  // namespace pt::desktoptest
