// The level list: a scroll view over a grid of 113 numbered buttons — cell placement, clamping,
// dragging (which cancels the click it started on), inertia and clipping of hits.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/grid_layout.h"
#include "platform/ui/scroll_view.h"
#include "ui_test_support.h"

using namespace ink;
using namespace ink::uitest;

namespace {

void ExpectRect(const Rect& got, const Rect& want, float eps = 0.01f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.width, want.width, eps);
  EXPECT_NEAR(got.height, want.height, eps);
}

class ScrollGridTest : public ::testing::Test {
 protected:
  // Viewport 1000 x 1400 in the middle of a 1080 x 1920 canvas: canvas x 40..1040, y 260..1660,
  // pixels y 260..1660 as well. Four columns of 200 with 40 between, 40 of padding all round.
  void SetUp() override {
    viewport = s.Widget(nullptr, "viewport", {0.5f, 0.5f}, {1000, 1400});
    s.WithImage(viewport, Color(0, 0, 0, 0));
    scroll = viewport->AddComponent<ScrollView>();
    content = s.scene.CreateObject("content", viewport);
    auto* rt = content->AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, 0};
    grid = content->AddComponent<GridLayout>();
    grid->cellSize = {200, 200};
    grid->spacing = {40, 40};
    grid->padding = {40, 40, 40, 40};
    grid->columns = 4;
    scroll->content = content;
    for (int i = 1; i <= 113; ++i) {
      Button* b = s.ButtonAt(content, "level" + std::to_string(i), {0, 0}, {10, 10});
      b->AddListener([this, i] { clicked = i; });
    }
  }
  Rect CellRect(int level) { return content->child(level - 1)->GetComponent<RectTransform>()->canvasRect(); }
  void Drag(Vec2 from, Vec2 to, int steps, float dt = 1 / 60.0f) {
    s.scene.time().deltaTime = dt;
    s.Press(from);
    for (int i = 1; i <= steps; ++i) s.Hold(Vec2::Lerp(from, to, float(i) / steps));
  }

  UiScene s;
  GameObject* viewport = nullptr;
  GameObject* content = nullptr;
  ScrollView* scroll = nullptr;
  GridLayout* grid = nullptr;
  int clicked = 0;
};

TEST_F(ScrollGridTest, CellsFillRowsFromTheTopAndTheEndsClamp) {
  // 29 rows: 40 + 29 * 200 + 28 * 40 + 40 = 7000 units; the view shows 1400 of them.
  EXPECT_FLOAT_EQ(scroll->contentHeight(), 7000);
  EXPECT_FLOAT_EQ(scroll->maxScrollOffset(), 5600);
  // Four columns and their spacing take 920 of the 1000 - 2 * 40 padding: no room left, x = 40 + 40.
  ExpectRect(CellRect(1), {80, 1420, 200, 200});
  ExpectRect(CellRect(4), {800, 1420, 200, 200});
  ExpectRect(CellRect(5), {80, 1180, 200, 200});
  ExpectRect(CellRect(113), {80, -5300, 200, 200});  // row 29, far below the view

  struct Case {
    float asked, got;
  };
  for (Case c : {Case{-50, 0}, Case{1234, 1234}, Case{1e9f, 5600}, Case{std::nanf(""), 0}}) {
    SCOPED_TRACE(c.asked);
    scroll->SetScrollOffset(c.asked);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), c.got);
  }
  scroll->SetScrollOffset(1e9f);
  ExpectRect(CellRect(113), {80, 300, 200, 200});  // the last row rests on the bottom padding
  ExpectRect(CellRect(1), {80, 7020, 200, 200});

  // Hiding cells shortens the list and the offset follows.
  for (int i = 57; i <= 113; ++i) content->child(i - 1)->SetActive(false);  // 56 left: 14 rows
  EXPECT_FLOAT_EQ(scroll->contentHeight(), 40 + 14 * 200 + 13 * 40 + 40);
  EXPECT_FLOAT_EQ(scroll->scrollOffset(), scroll->maxScrollOffset());
}

TEST_F(ScrollGridTest, FlexibleColumnsFitTheWidth) {
  grid->columns = 0;
  EXPECT_EQ(grid->ColumnsFor(1000), 4);  // 40 + 4 * 200 + 3 * 40 + 40 = 1000 exactly
  EXPECT_EQ(grid->ColumnsFor(999), 3);
  EXPECT_EQ(grid->ColumnsFor(10), 1);
}

TEST_F(ScrollGridTest, TapClicksACellAndDragScrollsWithoutClicking) {
  Vec2 cell1 = CellRect(1).center();
  Vec2 px = s.canvas->CanvasToScreen(cell1);
  s.Tap(px);
  EXPECT_EQ(clicked, 1);

  clicked = 0;
  // Finger up by 300 pixels in 6 steps: the first 50 cross the drag threshold, the rest scroll.
  Drag(px, px - Vec2(0, 300), 6);
  EXPECT_TRUE(s.ui.dragging());
  EXPECT_FLOAT_EQ(scroll->scrollOffset(), 250);
  EXPECT_FALSE(content->child(0)->GetComponent<Button>()->isPressed());
  s.Release(px - Vec2(0, 300));
  EXPECT_EQ(clicked, 0);
  EXPECT_GT(scroll->velocity(), 0);  // inertia carries on

  // Gliding slows down and stops; it never passes the end.
  float last = scroll->scrollOffset();
  for (int i = 0; i < 600; ++i) {
    s.scene.Frame(1 / 60.0f);
    EXPECT_GE(scroll->scrollOffset(), last);
    last = scroll->scrollOffset();
  }
  EXPECT_EQ(scroll->velocity(), 0);
  EXPECT_GT(last, 250);
  EXPECT_LE(last, 5600);

  // A hard fling downwards the list ends at the top, exactly.
  Drag(px, px + Vec2(0, 1500), 5);
  s.Release(px + Vec2(0, 1500));
  for (int i = 0; i < 600; ++i) s.scene.Frame(1 / 60.0f);
  EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0);
}

TEST_F(ScrollGridTest, InertiaCanBeSwitchedOff) {
  scroll->inertia = false;
  Vec2 px = s.canvas->CanvasToScreen(CellRect(6).center());
  Drag(px, px - Vec2(0, 400), 8);
  s.Release(px - Vec2(0, 400));
  float held = scroll->scrollOffset();
  for (int i = 0; i < 30; ++i) s.scene.Frame(1 / 60.0f);
  EXPECT_FLOAT_EQ(scroll->scrollOffset(), held);
}

TEST_F(ScrollGridTest, CellsOutsideTheViewportAreClippedFromHits) {
  // Row 6 (levels 21..24) spans 220..420 at offset 0, across the viewport's bottom edge (260).
  Rect cell = CellRect(21);
  ExpectRect(cell, {80, 220, 200, 200});
  Vec2 belowView = s.canvas->CanvasToScreen({cell.center().x, 230});
  Vec2 insideView = s.canvas->CanvasToScreen({cell.center().x, 300});
  s.Tap(belowView);
  EXPECT_EQ(clicked, 0);
  EXPECT_FALSE(s.ui.IsPointerOverWidget(belowView));
  s.Tap(insideView);
  EXPECT_EQ(clicked, 21);
}

TEST_F(ScrollGridTest, ScrollIntoViewShowsAChosenCell) {
  scroll->ScrollIntoView(*content->child(112));
  EXPECT_FLOAT_EQ(scroll->scrollOffset(), 5600 - 40);  // its bottom on the viewport's bottom
  Rect r = CellRect(113);
  EXPECT_NEAR(r.y, 260, 0.01f);
  scroll->ScrollIntoView(*content->child(0));
  EXPECT_NEAR(CellRect(1).yMax(), 1660, 0.01f);
}

TEST_F(ScrollGridTest, DraggingWorksOnAScaledCanvas) {
  s.ui.SetScreenSize({540, 960});  // half the pixels: one pixel is two canvas units
  Vec2 px = s.canvas->CanvasToScreen(CellRect(2).center());
  Drag(px, px - Vec2(0, 150), 6);  // first 25 px cross the threshold (10 px), 125 px scroll
  EXPECT_FLOAT_EQ(scroll->scrollOffset(), 250);
}

}  // namespace
