/*
 * Checks interface geometry: element rectangles, canvas scaling, draw order and the outlines of
 * filled images. The layout tests build a small tree, keep pointers to its elements and query them
 * straight after loading, without stepping a frame. A changed scale must therefore show in the
 * next query. Expected numbers rest on a 540 x 960 screen unless a test sets another one.
 */
#include <gtest/gtest.h>

#include "tests/support/UiFixture.h"

namespace pt::uitest {
namespace {

// Compares edge by edge within a thousandth of a unit, so rounding in the layout passes and a
// failure shows which edge is off.
void ExpectRect(UiRect got, UiRect want, const char* what = "") {
  EXPECT_NEAR(got.min.x, want.min.x, 1e-3f) << what;
  EXPECT_NEAR(got.min.y, want.min.y, 1e-3f) << what;
  EXPECT_NEAR(got.max.x, want.max.x, 1e-3f) << what;
  EXPECT_NEAR(got.max.y, want.max.y, 1e-3f) << what;
}

using Layout = UiTest;

TEST_F(Layout, AnchoredPositionIsScreenPixelsFromTheBottomLeftAtScaleOne) {
  RectTransform* knob = nullptr;
  RectTransform* stretched = nullptr;
  RectTransform* corner = nullptr;
  Load([&](Scene& s, SceneObject& canvas) {
    knob = &AddElement(s, "Knob", canvas, {270, 160}, {100, 100});
    // Stretched over the whole canvas, less 10 pixels on each side.
    stretched = &AddElement(s, "Panel", canvas, {0, 0}, {-20, -20});
    // With the anchors at opposite corners, sizeDelta is added to the canvas size: 540 - 20 by 960
    // - 20 gives 520 x 940, centred, so from (10, 10) to (530, 950).
    stretched->anchorMax = {1, 1};
    // Anchored to the top-right corner with its pivot there.
    corner = &AddElement(s, "Corner", stretched->Object(), {-5, -5}, {50, 20});
    // The panel's top-right corner is (530, 950). The offset of -5 puts the pivot, here also the
    // element's top-right corner, at (525, 945), and the 50 x 20 size reaches back to (475, 925).
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
  });
  ExpectRect(knob->ScreenRect(), {{220, 110}, {320, 210}}, "knob");
  ExpectRect(stretched->ScreenRect(), {{10, 10}, {530, 950}}, "stretched");
  ExpectRect(corner->ScreenRect(), {{475, 925}, {525, 945}}, "corner");

  Vec2 local;
  ASSERT_TRUE(knob->ScreenToLocal({300, 170}, local));
  EXPECT_EQ(local, Vec2(30, 10)) << "local points are measured from the pivot";
}

TEST_F(Layout, LocalScaleShrinksAnElementAndItsChildrenAboutThePivot) {
  RectTransform* panel = nullptr;
  RectTransform* button = nullptr;
  Load([&](Scene& s, SceneObject& canvas) {
    panel = &AddElement(s, "Panel", canvas, {270, 480}, {400, 600});
    button = &AddElement(s, "Buy", panel->Object(), {0, 0}, {100, 50});
    button->anchorMin = button->anchorMax = {0.5f, 0};  // bottom centre of the panel
    button->pivot = {0.5f, 0};
  });
  ExpectRect(button->ScreenRect(), {{220, 180}, {320, 230}});
  panel->Object().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(panel->ScreenRect(), {{170, 330}, {370, 630}});
  // The panel's bottom edge moves from 180 up to 330 as it shrinks about its centre. The button
  // stays on that edge at half size: 50 x 25 around x = 270.
  ExpectRect(button->ScreenRect(), {{245, 330}, {295, 355}});
  Vec2 local;
  ASSERT_TRUE(panel->ScreenToLocal({280, 480}, local));
  // The point is 10 pixels right of the pivot, which is 20 local units at scale 0.5.
  EXPECT_EQ(local, Vec2(20, 0));
  panel->Object().SetLocalScale({0, 0, 1});
  // A zero scale can't be inverted, so no local point exists and the call must report failure.
  EXPECT_FALSE(panel->ScreenToLocal({280, 480}, local));
}

TEST_F(Layout, CanvasScalesWithTheScreen) {
  struct Case {
    int width, height;
    float match, scale;
  } cases[] = {
      {1080, 1920, 0, 2},
      {1080, 1920, 1, 2},
      {540, 960, 0.5f, 1},
      {1080, 960, 0, 2},
      {1080, 960, 1, 1},
      {1080, 960, 0.5f, 1.41421356f},
      {270, 960, 0.5f, 0.70710678f},
  };
  // Match 0 follows the width ratio and match 1 the height ratio. Between them the blend is
  // geometric: at 1080 x 960 the ratios are 2 and 1, and match 0.5 gives the square root of 2, not
  // 1.5.
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.scaleWithScreenSize = true;
    canvas.referenceResolution = {540, 960};
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactorFor(c.width, c.height), c.scale, 1e-5f)
        << c.width << "x" << c.height << " match " << c.match;
  }

  // On a 1080 x 1920 screen a reference-sized layout covers the same part of the screen.
  services.screen = {1080, 1920};
  RectTransform* knob = nullptr;
  Load([&](Scene& s, SceneObject& canvas) {
    Canvas* c = canvas.GetComponent<Canvas>();
    c->scaleWithScreenSize = true;
    knob = &AddElement(s, "Knob", canvas, {270, 160}, {100, 100});
  });
  // The scale is 2, so the centre (270, 160) lands on (540, 320) and the 100-unit size covers 200
  // pixels.
  ExpectRect(knob->ScreenRect(), {{440, 220}, {640, 420}});
}

TEST_F(Layout, DrawListWalksCanvasesAndElementsBackToFront) {
  Canvas* top = nullptr;
  Load([&](Scene& s, SceneObject& canvas) {
    SceneObject& panel = AddImage(s, "Panel", canvas, {100, 100}, {200, 200}).Object();
    AddImage(s, "Icon", panel, {10, 10}, {20, 20});
    AddImage(s, "Hidden", panel, {0, 0}, {5, 5}).Object().SetActive(false);
    AddImage(s, "Off", canvas, {0, 0}, {5, 5}).SetEnabled(false);
    SceneObject& overlay = s.CreateObject("Overlay");
    top = &overlay.AddComponent<Canvas>();
    top->sortingOrder = 5;
    top->scaleFactor = 2;
    AddImage(s, "Badge", overlay, {10, 10}, {10, 10});
    SceneObject& sign = s.CreateObject("Sign");
    sign.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
    sign.AddComponent<RectTransform>().sizeDelta = {4, 2};
    sign.SetPosition({0, 3, 0});
    AddImage(s, "Arrow", sign, {0, 0}, {1, 1});
  });
  std::vector<UiCanvasDraw> draw;
  Ui().CollectDrawList(draw);
  std::vector<std::string> names;
  for (const UiCanvasDraw& c : draw)
    for (const UiDrawItem& item : c.items) names.push_back(item.graphic->Object().Name());
  // Canvases come in sorting order, with the overlay at 5 last although it was created before the
  // sign. Within a canvas a parent comes before its child. The inactive and the disabled image are
  // both left out.
  EXPECT_EQ(names, (std::vector<std::string>{"Panel", "Icon", "Arrow", "Badge"}));
  ASSERT_EQ(draw.size(), 3u);
  EXPECT_EQ(draw[2].canvas, top);
  ExpectRect(draw[0].items[1].rect, {{0, 0}, {20, 20}}, "icon, in screen pixels");
  ExpectRect(draw[2].items[0].rect, {{10, 10}, {30, 30}}, "badge at scale factor 2");
  EXPECT_EQ(draw[2].items[0].scale, Vec2(2, 2));
  // A world canvas gives canvas units around its pivot; the canvas places them in the world.
  ExpectRect(draw[1].items[0].rect, {{-2.5f, -1.5f}, {-1.5f, -0.5f}}, "arrow");
  // The sign stands at height 3 and the arrow's lower edge is 1.5 units below its pivot, which
  // leaves 1.5 in the world.
  Vec3 corner = draw[1].canvas->CanvasToWorld(draw[1].items[0].rect.min);
  EXPECT_NEAR(corner.y, 1.5f, 1e-5f);
}

TEST(ImageFill, ShapesCoverTheFilledPart) {
  auto area = [](const std::vector<Vec2>& fan) {
    float a = 0;
    // Adds up the triangles that share the first point. Writing i + 1 < size, not i < size - 1,
    // keeps an empty fan from wrapping the unsigned size, so it gives an area of 0.
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
      Vec2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
      a += 0.5f * std::fabs(u.x * v.y - u.y * v.x);
    }
    return a;
  };
  UiRect rect{{0, 0}, {200, 100}};
  struct Case {
    ImageType type;
    FillMethod method;
    FillOrigin origin;
    float amount;
    float area;
  } cases[] = {
      {ImageType::Simple, FillMethod::Radial360, FillOrigin::Bottom, 0.3f, 20000},
      {ImageType::Filled, FillMethod::Horizontal, FillOrigin::Left, 0.5f, 10000},
      {ImageType::Filled, FillMethod::Horizontal, FillOrigin::Right, 0.25f, 5000},
      {ImageType::Filled, FillMethod::Radial360, FillOrigin::Top, 0.25f, 5000},
      {ImageType::Filled, FillMethod::Radial360, FillOrigin::Bottom, 0.5f, 10000},
      {ImageType::Filled, FillMethod::Radial360, FillOrigin::Left, 0.75f, 15000},
      {ImageType::Filled, FillMethod::Radial360, FillOrigin::Bottom, 1, 20000},
      {ImageType::Filled, FillMethod::Radial360, FillOrigin::Bottom, 0, 0},
      {ImageType::Filled, FillMethod::Horizontal, FillOrigin::Left, 1.5f, 20000},
  };
  Image image;
  std::vector<Vec2> fan;
  // The full rectangle is 200 x 100, or 20000. A simple image ignores its fill amount, and an
  // amount of 1.5 counts as 1. The same fan is passed each time, so FillShape must replace its old
  // points.
  for (const Case& c : cases) {
    image.imageType = c.type;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillAmount = c.amount;
    image.FillShape(rect, fan);
    EXPECT_NEAR(area(fan), c.area, 1) << int(c.method) << " " << int(c.origin) << " " << c.amount;
  }

  // Clockwise from the top, a quarter of a square ends at the right edge.
  image.imageType = ImageType::Filled;
  image.fillMethod = FillMethod::Radial360;
  image.fillOrigin = FillOrigin::Top;
  image.fillAmount = 0.25f;
  image.FillShape({{-1, -1}, {1, 1}}, fan);
  // Fatal, because fan[3] is read below. The swept edge runs from (0, 1) at the top to (1, 0) at
  // the right.
  ASSERT_EQ(fan.size(), 4u);
  EXPECT_NEAR(fan[1].x, 0, 1e-5f);
  EXPECT_NEAR(fan[1].y, 1, 1e-5f);
  EXPECT_NEAR(fan[3].x, 1, 1e-5f);
  EXPECT_NEAR(fan[3].y, 0, 1e-5f);
}

}  // namespace
}  // namespace pt::uitest
