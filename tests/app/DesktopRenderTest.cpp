// Pixels of the desktop renderer: objects where the camera puts them, screen right as world +x,
// materials' colours, interface fills, text, and instancing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/desktop/Gl.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "tests/app/DesktopFixture.h"

namespace pt::desktoptest {
namespace {

Json MeshObject(const char* name, Vec3 p, const char* shape, Vec3 size, const char* material,
                bool shadow = true) {
  return {{"name", name},
          {"position", {p.x, p.y, p.z}},
          {"components",
           {{{"type", "MeshRenderer"},
             {"shape", shape},
             {"size", {size.x, size.y, size.z}},
             {"material", material},
             {"castShadow", shadow}}}}};
}

// An element anchored at the bottom-left corner: its position is in screen pixels.
Json Element(const char* name, Vec2 at, Vec2 size, Json graphic) {
  return {{"name", name},
          {"components",
           {{{"type", "RectTransform"},
             {"anchorMin", {0, 0}},
             {"anchorMax", {0, 0}},
             {"pivot", {0, 0}},
             {"anchoredPosition", {at.x, at.y}},
             {"sizeDelta", {size.x, size.y}}},
            graphic}}};
}

Json FixtureScene() {
  Json filled = {{"type", "Image"},       {"color", {1, 0, 1, 1}},
                 {"imageType", "filled"}, {"fillMethod", "horizontal"},
                 {"fillAmount", 0.5},     {"fillOrigin", "left"}};
  Json radial = {{"type", "Image"},           {"color", {1, 0, 1, 1}}, {"imageType", "filled"},
                 {"fillMethod", "radial360"}, {"fillAmount", 0.25},    {"fillOrigin", "top"},
                 {"fillClockwise", true}};
  Json panel = {{"type", "Image"}, {"color", {1, 1, 1, 1}}};
  Json label = {{"type", "Text"},
                {"text", "HELLO"},
                {"fontSize", 40},
                {"color", {0, 0, 0, 1}},
                {"alignment", "middleCenter"}};
  return Json::array({
      {{"name", "Camera"},
       {"position", {0, 6, -12}},
       {"rotation", {20, 0, 0}},
       {"components", {{{"type", "Camera"}, {"fieldOfView", 50}}}}},
      {{"name", "Sun"},
       {"rotation", {50, -30, 0}},
       {"components", {{{"type", "DirectionalLight"}}}}},
      MeshObject("Ground", {0, -0.1f, 0}, "Box", {40, 0.2f, 40}, "Grass", false),
      MeshObject("Right", {3, 0.75f, 0}, "Box", {1.5f, 1.5f, 1.5f}, "Red"),
      MeshObject("Left", {-3, 0.75f, 0}, "Cylinder", {1.5f, 1.5f, 1.5f}, "Blue"),
      MeshObject("Lamp", {0, 1, 3}, "Sphere", {1.2f, 1.2f, 1.2f}, "Sun"),
      // A sign on a world-space canvas, 2 x 0.6 units, against the sky.
      {{"name", "Sign"},
       {"position", {-2, 4.5f, 2}},
       {"scale", {0.01f, 0.01f, 0.01f}},
       {"components",
        {{{"type", "RectTransform"}, {"sizeDelta", {200, 60}}},
         {{"type", "Canvas"}, {"renderMode", "worldSpace"}}}},
       {"children",
        {{{"name", "Face"},
          {"components",
           {{{"type", "RectTransform"},
             {"anchorMin", {0, 0}},
             {"anchorMax", {1, 1}},
             {"sizeDelta", {0, 0}}},
            {{"type", "Image"}, {"color", {0, 1, 1, 1}}}}}}}}},
      // A slow burst of magenta cubes, hanging in the sky.
      {{"name", "Burst"},
       {"position", {2.5f, 4.5f, 2}},
       {"components",
        {{{"type", "ParticleEffect"},
          {"playOnEnable", true},
          {"count", 40},
          {"lifetime", 10},
          {"speed", 0.6f},
          {"spread", 180},
          {"gravity", 0},
          {"size", 0.4f},
          {"color", {1, 0, 1, 1}}}}}},
      {{"name", "Canvas"},
       {"components", {{{"type", "Canvas"}}}},
       {"children",
        {Element("Bar", {40, 40}, {200, 60}, filled),
         Element("Dial", {300, 40}, {100, 100}, radial),
         Element("Panel", {40, 840}, {200, 80}, panel),
         Element("Label", {40, 840}, {200, 80}, label)}}},
  });
}

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

TEST_F(DesktopTest, SceneObjectsAppearInTheirColoursWhereTheCameraPutsThem) {
  Start(FixtureScene());
  Frames(2);
  ASSERT_EQ(width, 540);
  ASSERT_EQ(height, 960);

  // An unlit material shows its exact colour.
  Vec2 lamp = Project(Object("Lamp").Position());
  EXPECT_TRUE(Near(Pixel(int(lamp.x), int(lamp.y)), {255, 212, 0}, 4));

  // World +x is screen right; lit colours keep their hue.
  Vec2 right = Project(Object("Right").Position());
  Vec2 left = Project(Object("Left").Position());
  EXPECT_GT(right.x, width / 2 + 40);
  EXPECT_LT(left.x, width / 2 - 40);
  Rgb red = Pixel(int(right.x), int(right.y));
  Rgb blue = Pixel(int(left.x), int(left.y));
  EXPECT_GT(red.r, red.g + 80) << red.r << " " << red.g << " " << red.b;
  EXPECT_GT(red.r, red.b + 80);
  EXPECT_GT(blue.b, blue.r + 80) << blue.r << " " << blue.g << " " << blue.b;

  // The ground in front of the objects is grass; the top of the view is sky.
  Vec2 grass = Project({0, 0, -4});
  Rgb g = Pixel(int(grass.x), int(grass.y));
  EXPECT_GT(g.g, g.r + 30);
  EXPECT_GT(g.g, g.b + 30);
  Rgb sky = Pixel(width / 2, height - 2);
  EXPECT_GT(sky.b, sky.r + 20);

  // A world-space canvas shows in the view where its object is.
  Vec2 sign = Project(Object("Sign").Position());
  EXPECT_TRUE(Near(Pixel(int(sign.x), int(sign.y)), {0, 255, 255}, 6));
  // Particles are drawn around their burst's origin.
  Vec2 burst = Project(Object("Burst").Position());
  int magenta = 0;
  for (int y = int(burst.y) - 30; y < int(burst.y) + 30; ++y)
    for (int x = int(burst.x) - 30; x < int(burst.x) + 30; ++x) {
      Rgb p = Pixel(x, y);
      magenta += p.r > p.g + 80 && p.b > p.g + 80;
    }
  EXPECT_GT(magenta, 100);
}

// The counting mode's red channel: fragments shaded at a pixel.
TEST_F(DesktopTest, TheSkyShadesOnlyWhatTheWorldLeavesEmpty) {
  SetShadeCounting(true);
  Start(FixtureScene());
  Frames(1);
  SetShadeCounting(false);
  Vec2 lamp = Project(Object("Lamp").Position());
  Vec2 grass = Project({0, 0, -4});
  EXPECT_EQ(Pixel(width / 2, height - 2).r, 1);       // sky alone
  EXPECT_EQ(Pixel(int(grass.x), int(grass.y)).r, 1);  // the ground, no sky under it
  EXPECT_EQ(Pixel(int(lamp.x), int(lamp.y)).r, 2);    // the lamp over the ground behind it
}

// At three pixels a point the world is drawn at one and a half and stretched; the interface is
// laid out in points and gets every pixel, so it keeps its size and its edges stay sharp.
TEST_F(DesktopTest, AtPixelRatioThreeTheWorldIsStretchedAndTheInterfaceSharp) {
  pixelRatio = 3;
  Start(FixtureScene());
  Frames(2);
  ASSERT_EQ(width, 1620);
  ASSERT_EQ(height, 2880);
  Vec2 lamp = Project(Object("Lamp").Position());
  EXPECT_TRUE(Near(Pixel(int(lamp.x), int(lamp.y)), {255, 212, 0}, 4));
  // The half-filled bar from x = 40 to 140 points: full magenta up to its last pixel.
  EXPECT_TRUE(Near(Pixel(121, 210), {255, 0, 255}, 8));
  EXPECT_TRUE(Near(Pixel(419, 210), {255, 0, 255}, 8));
  EXPECT_FALSE(Near(Pixel(421, 210), {255, 0, 255}, 60));
  EXPECT_FALSE(Near(Pixel(118, 210), {255, 0, 255}, 60));
  KeepFrame("pixel-ratio-3");
}

TEST_F(DesktopTest, FilledImagesCoverTheirShareAndTextIsDrawn) {
  Start(FixtureScene());
  Frames(1);
  auto magenta = [&](int x, int y) { return Near(Pixel(x, y), {255, 0, 255}, 8); };
  // Horizontal fill 0.5 from the left: the left half of 40..240 by 40..100.
  EXPECT_TRUE(magenta(45, 70));
  EXPECT_TRUE(magenta(135, 70));
  EXPECT_FALSE(magenta(145, 70));
  EXPECT_FALSE(magenta(235, 70));
  int covered = 0;
  for (int x = 40; x < 240; ++x) covered += magenta(x, 70);
  EXPECT_NEAR(covered, 100, 2);
  // Radial fill 0.25 clockwise from the top: the top-right quarter of the dial.
  EXPECT_TRUE(magenta(375, 115));
  EXPECT_FALSE(magenta(325, 115));
  EXPECT_FALSE(magenta(375, 65));
  EXPECT_FALSE(magenta(325, 65));
  // Black text on the white panel.
  int dark = 0, light = 0;
  for (int y = 840; y < 920; ++y)
    for (int x = 40; x < 240; ++x) {
      Rgb p = Pixel(x, y);
      dark += p.r < 60 && p.g < 60 && p.b < 60;
      light += p.r > 240 && p.g > 240 && p.b > 240;
    }
  EXPECT_GT(dark, 400);
  EXPECT_GT(light, 8000);
}

TEST_F(DesktopTest, FiveHundredIdenticalBoxesTakeAFewDrawCalls) {
  Start(Json::array({{{"name", "Camera"},
                      {"position", {0, 30, -40}},
                      {"rotation", {35, 0, 0}},
                      {"components", {{{"type", "Camera"}}}}}}));
  Scene& scene = *game->GetRuntime().ActiveScene();
  for (int i = 0; i < 500; ++i) {
    SceneObject& box = scene.CreateObject("Box " + std::to_string(i));
    box.SetPosition({float(i % 25) * 2 - 24, 0.5f, float(i / 25) * 2 - 20});
    box.AddComponent<MeshRenderer>();
  }
  Frames(1);
  int calls = app->LastDraws().drawCalls;
  RecordProperty("drawCalls", calls);
  std::printf("500 boxes: %d draw calls\n", calls);
  EXPECT_LT(calls, 20);
  EXPECT_GE(app->LastDraws().instances, 500);
}

// The program itself, as CI runs it: a PNG of the drawable's size after the frames.
TEST_F(DesktopTest, TheProgramWritesAScreenshotAfterItsFrames) {
  std::string shot = (dir / "shot.png").string();
  std::string cmd = "SDL_VIDEODRIVER=offscreen " PT_PROGRAM_LAUNCHER " " +
                    std::string(PT_BINARY_DIR) +
                    "/patrol-town --scene 1 --frames 60 --screenshot " + shot + " --store " +
                    (dir / "store.db").string() + " 2>" + (dir / "err.txt").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(shot, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  ASSERT_TRUE(in) << "no PNG at " << shot;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
  auto be32 = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  EXPECT_EQ(be32(16), 540);
  EXPECT_EQ(be32(20), 960);
}

}  // namespace
}  // namespace pt::desktoptest
