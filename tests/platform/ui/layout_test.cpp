// Canvas scaling and rect layout: anchors, pivots, stretching, nesting and scale, on 9:16 and
// 9:19.5 screens and a wide window.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/scene.h"
#include "ui_test_support.h"

using namespace ink;
using namespace ink::uitest;

namespace {

// Builds small canvases in code, sets anchors, sizes and scales, and compares the computed rects
// with numbers worked out by hand. UiScene supplies the scene, the UI and a canvas, on a 1080 x
// 1920 screen unless a test passes another size. Rects are read straight after the fields are set,
// with no frame run in between, so the layout has to be up to date on demand. Canvas rects have y
// growing upwards from the bottom and screen rects downwards from the top. The tolerance covers
// expected values rounded to two decimals, such as 573.33.
void ExpectRect(const Rect& got, const Rect& want, float eps = 0.01f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.width, want.width, eps);
  EXPECT_NEAR(got.height, want.height, eps);
}

// The factor is pixels per canvas unit, and the canvas size is the screen divided by it.
// ShrinkToFit takes the smaller of width / 1080 and height / 1920: a 1920 x 1080 screen gives
// min(1.778, 0.5625), so the canvas is 1920 / 0.5625 = 3413.33 units wide. MatchHeight on 1080 x
// 2340 gives 2340 / 1920 = 1.21875, which leaves the canvas narrower than 1080.
TEST(CanvasTest, ScaleModesOnPortraitAndWideScreens) {
  struct Case {
    Vec2 screen;
    CanvasScaleMode mode;
    float factor;
    Vec2 size;  // canvas units
  };
  const std::vector<Case> cases = {
      {{1080, 1920}, CanvasScaleMode::ShrinkToFit, 1.0f, {1080, 1920}},  // 9:16 exact
      {{540, 960}, CanvasScaleMode::ShrinkToFit, 0.5f, {1080, 1920}},
      {{1080, 2340}, CanvasScaleMode::ShrinkToFit, 1.0f, {1080, 2340}},  // 9:19.5: taller canvas
      {{720, 1560}, CanvasScaleMode::ShrinkToFit, 2.0f / 3, {1080, 2340}},
      {{1920, 1080}, CanvasScaleMode::ShrinkToFit, 0.5625f, {3413.33f, 1920}},  // wide: height fits
      {{1080, 2340}, CanvasScaleMode::MatchHeight, 1.21875f, {886.15f, 1920}},
      {{1920, 1080}, CanvasScaleMode::MatchWidth, 16.0f / 9, {1080, 607.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << " mode " << static_cast<int>(c.mode));
    UiScene s(c.screen);
    s.canvas->scaleMode = c.mode;
    EXPECT_NEAR(s.canvas->scaleFactor(), c.factor, 1e-4f);
    EXPECT_NEAR(s.canvas->size().x, c.size.x, 0.01f);
    EXPECT_NEAR(s.canvas->size().y, c.size.y, 0.01f);
    // A round trip must give the same pixel back, so both directions have to agree on the factor
    // and on the y flip.
    Vec2 p = s.canvas->ScreenToCanvas({10, 20});
    Vec2 back = s.canvas->CanvasToScreen(p);
    EXPECT_NEAR(back.x, 10, 1e-3f);
    EXPECT_NEAR(back.y, 20, 1e-3f);
  }
}

// With equal anchors sizeDelta is the size itself; with anchors apart it is added to the span
// between them. leftColumn spans 1920 units and has -200, so it is 1720 high and starts 100 from
// either end. The pivot of topRight sits 20 left of and 30 below the corner, so x = 1080 - 20 -
// 200 = 860 and y = 30.
TEST(RectTransformTest, AnchorsAndPivotsPlaceWidgetsOnBothPhoneShapes) {
  struct Widget {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  };
  const std::vector<Widget> widgets = {
      {"topRight", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}},
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {400, 400}},
      {"bottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}},
      {"leftColumn", {0, 0}, {0, 1}, {0, 0.5f}, {10, 0}, {120, -200}},
  };
  struct Case {
    Vec2 screen;
    std::vector<Rect> expectedScreen;  // per widget, pixels
  };
  const std::vector<Case> cases = {
      {{1080, 1920}, {{860, 30, 200, 100}, {340, 660, 400, 400}, {0, 1770, 1080, 150}, {10, 100, 120, 1720}}},
      // 9:19.5 at full width: same width, 420 more units of height; centred content stays centred.
      {{1080, 2340}, {{860, 30, 200, 100}, {340, 870, 400, 400}, {0, 2190, 1080, 150}, {10, 100, 120, 2140}}},
      // The same at two thirds of the pixels.
      {{720, 1560},
       {{573.33f, 20, 133.33f, 66.67f},
        {226.67f, 580, 266.67f, 266.67f},
        {0, 1460, 720, 100},
        {6.67f, 66.67f, 80, 1426.67f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "screen " << c.screen);
    UiScene s(c.screen);
    // Expected rects are matched to widgets by index, so a new widget needs a rect at the same
    // place in each case.
    for (size_t i = 0; i < widgets.size(); ++i) {
      SCOPED_TRACE(widgets[i].name);
      const Widget& w = widgets[i];
      auto* rt = s.scene.CreateObject(w.name, s.canvasObject)->AddComponent<RectTransform>();
      rt->anchorMin = w.anchorMin;
      rt->anchorMax = w.anchorMax;
      rt->pivot = w.pivot;
      rt->sizeDelta = w.sizeDelta;
      rt->SetAnchoredPosition(w.position);
      ExpectRect(rt->screenRect(), c.expectedScreen[i]);
    }
  }
}

TEST(RectTransformTest, ChildrenLayOutInTheirParentAndScaleAboutPivots) {
  UiScene s;
  GameObject* panel = s.Widget(nullptr, "panel", {0.5f, 0.5f}, {800, 600});  // canvas 140..940 x 660..1260
  GameObject* corner = s.Widget(panel, "corner", {0, 1}, {100, 50}, {10, -10}, {0, 1});
  auto* fill = s.scene.CreateObject("fill", panel)->AddComponent<RectTransform>();
  // The first pair insets left and bottom, the second right and top: width 800 - 20 - 40 = 740,
  // height 600 - 30 - 50 = 520.
  fill->Stretch({20, 30}, {40, 50});
  GameObject* group = s.scene.CreateObject("group", panel);  // no RectTransform: fills the parent
  // The group hands on the panel's rect, so anchor and pivot (1, 0) put this in the panel's bottom
  // right corner: x = 940 - 60 = 880.
  GameObject* inGroup = s.Widget(group, "inGroup", {1, 0}, {60, 60}, {0, 0}, {1, 0});

  auto rectOf = [](GameObject* o) { return o->GetComponent<RectTransform>()->canvasRect(); };
  ExpectRect(rectOf(corner), {150, 1200, 100, 50});
  ExpectRect(fill->canvasRect(), {160, 690, 740, 520});
  ExpectRect(rectOf(inGroup), {880, 660, 60, 60});
  EXPECT_EQ(corner->GetComponent<RectTransform>()->anchoredPosition(), Vec2(10, -10));
  EXPECT_EQ(corner->transform().localPosition().xy(), Vec2(10, -10));  // one position, in the Transform

  // Half scale on the panel shrinks everything under it towards the panel's centre (540, 960).
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(rectOf(panel), {340, 810, 400, 300});
  // Distances from the panel's centre halve: x = 540 + (150 - 540) / 2 = 345, y = 960 + (1200 -
  // 960) / 2 = 1080.
  ExpectRect(rectOf(corner), {345, 1080, 50, 25});
  ExpectRect(corner->GetComponent<RectTransform>()->rect(), {150, 1200, 100, 50});  // own frame: unscaled
  // The child's own scale is about its pivot (its top-left corner) on top of the parent's.
  corner->transform().SetLocalScale({2, 2, 1});
  // The pivot, (150, 1250) before scaling, lies at (345, 1105) under the halved panel and stays
  // there. The size is 0.5 * 2 times the original, so y = 1105 - 50 = 1055.
  ExpectRect(rectOf(corner), {345, 1055, 100, 50});
  // Scale 0 collapses the widget to nothing.
  panel->transform().SetLocalScale({0, 0, 0});
  Rect gone = rectOf(corner);
  EXPECT_EQ(gone.width, 0);
  EXPECT_EQ(gone.height, 0);
}

// The rect must follow a position written straight to the Transform, without SetAnchoredPosition.
// From -40 to 40 the knob moves 80 units, so x goes from 470 to 550.
TEST(RectTransformTest, PositionTweensMoveTheWidgetThroughItsTransform) {
  UiScene s;
  GameObject* knob = s.Widget(nullptr, "knob", {0.5f, 0.5f}, {60, 60}, {-40, 0});
  ExpectRect(knob->GetComponent<RectTransform>()->canvasRect(), {470, 930, 60, 60});
  knob->transform().SetLocalPosition({40, 0, 0});  // what a local-x tween writes
  ExpectRect(knob->GetComponent<RectTransform>()->canvasRect(), {550, 930, 60, 60});
}

TEST(RectTransformTest, WidgetsOffAnyCanvasHaveNoScreenRect) {
  Scene scene;
  auto* rt = scene.CreateObject("loose")->AddComponent<RectTransform>();
  rt->Place({0.5f, 0.5f}, {100, 100});
  EXPECT_EQ(rt->screenRect().width, 0);
  // With no parent rect the anchor falls on the origin, so half of the widget lies on the negative
  // side.
  ExpectRect(rt->rect(), {-50, -50, 100, 100});
}

}  // namespace
