// LineRenderer: widths from start to end, colour gradient, round caps and joins, local space,
// and the position list operations.
#include "platform/render/line_renderer.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "scene_fixture.h"

using namespace ink;
using ink::testing::RenderScene;

namespace {

class LineTest : public RenderScene {
 protected:
  LineRenderer* Line(std::vector<Vec3> points, float start, float end, int corners = 0, int caps = 0) {
    GameObject* o = scene.CreateObject("line");
    auto* l = o->AddComponent<LineRenderer>();
    l->positions = std::move(points);
    l->startWidth = start;
    l->endWidth = end;
    l->startColor = l->endColor = Color::Black();
    l->numCornerVertices = corners;
    l->numCapVertices = caps;
    return l;
  }
  int ColumnAt(float worldX) { return InkInColumn(static_cast<int>(Px({worldX, 0}).x)); }
  bool Inked(Vec2 world) { return !Near(At(world), {255, 255, 255}, 60); }
};

TEST_F(LineTest, WidthRunsFromStartWidthToEndWidthAlongTheLength) {
  LineRenderer* l = Line({{-4, 0, 0}, {0, 0, 0}, {4, 0, 0}}, 0.5f, 1.5f);
  Draw();
  // 20 pixels per unit: 10 px at the start, 30 px at the end, 20 px in the middle.
  EXPECT_NEAR(ColumnAt(-3.95f), 10, 1.5);
  EXPECT_NEAR(ColumnAt(0.02f), 20, 1.5);
  EXPECT_NEAR(ColumnAt(3.95f), 30, 1.5);

  DrawList list;
  DrawContext ctx(scene, list, *camera, render.textures(), 0);
  std::vector<StrokePoint> stroke = l->ScreenStroke(ctx);
  ASSERT_EQ(stroke.size(), 3u);
  EXPECT_FLOAT_EQ(stroke[0].width, 10);
  EXPECT_FLOAT_EQ(stroke[1].width, 20);
  EXPECT_FLOAT_EQ(stroke[2].width, 30);
}

TEST_F(LineTest, ColoursBlendFromStartToEndByLength) {
  LineRenderer* l = Line({{-4, 0, 0}, {-3, 0, 0}, {4, 0, 0}}, 1, 1);
  l->startColor = {1, 0, 0, 1};
  l->endColor = {0, 0, 1, 1};
  DrawList list;
  DrawContext ctx(scene, list, *camera, render.textures(), 0);
  std::vector<StrokePoint> s = l->ScreenStroke(ctx);
  EXPECT_NEAR(s[1].color.r, 7.0f / 8.0f, 1e-5f);  // one eighth of the length travelled
  EXPECT_NEAR(s[1].color.b, 1.0f / 8.0f, 1e-5f);
  Draw();
  Color8 start = At({-3.9f, 0}), end = At({3.9f, 0});
  EXPECT_GT(start.r, 200);
  EXPECT_LT(start.b, 60);
  EXPECT_GT(end.b, 200);
  EXPECT_LT(end.r, 60);
}

TEST_F(LineTest, CapVerticesRoundTheEndsAndCornerVerticesRoundTheJoins) {
  struct Case {
    int corners, caps;
    bool roundEnd, roundCorner;
  };
  const Case cases[] = {{0, 0, false, false}, {6, 0, false, true}, {0, 6, true, false}, {6, 6, true, true}};
  // Right along y = 0, then a right-angle turn down; width 2 units (radius 1).
  LineRenderer* l = Line({{-3, 0, 0}, {0, 0, 0}, {0, -3, 0}}, 2, 2);
  for (const Case& c : cases) {
    l->numCornerVertices = c.corners;
    l->numCapVertices = c.caps;
    Draw();
    // Beyond the start by 0.6: inside a round cap only.
    EXPECT_EQ(Inked({-3.6f, 0}), c.roundEnd) << c.corners << "/" << c.caps;
    EXPECT_FALSE(Inked({-4.2f, 0}));
    // Outside the corner, 0.9 from the joint on the diagonal: inside a round join only.
    EXPECT_EQ(Inked({0.64f, 0.64f}), c.roundCorner) << c.corners << "/" << c.caps;
    EXPECT_TRUE(Inked({0.3f, 0.3f})) << "a bevel still fills the corner";
  }
}

TEST_F(LineTest, LocalSpaceLinesMoveWithTheirObjectWorldSpaceLinesDoNot) {
  LineRenderer* l = Line({{-1, 0, 0}, {1, 0, 0}}, 0.5f, 0.5f);
  l->transform().SetLocalPosition({0, 3, 0});
  Draw();
  EXPECT_TRUE(Inked({0, 0}));
  EXPECT_FALSE(Inked({0, 3}));
  l->useWorldSpace = false;
  Draw();
  EXPECT_FALSE(Inked({0, 0}));
  EXPECT_TRUE(Inked({0, 3}));
  l->transform().SetLocalEulerAngles({0, 0, 90});  // now vertical through (0, 3)
  Draw();
  EXPECT_TRUE(Inked({0, 3.8f}));
  EXPECT_FALSE(Inked({0.8f, 3}));
}

TEST_F(LineTest, PositionListOperations) {
  LineRenderer* l = Line({}, 0.1f, 0.1f);
  l->SetPositionCount(2);
  EXPECT_EQ(l->positionCount(), 2);
  l->SetPosition(1, {1, 2, 0});
  l->SetPositionCount(4);  // grows with copies of the last position
  EXPECT_EQ(l->GetPosition(3), (Vec3{1, 2, 0}));
  EXPECT_EQ(l->GetPosition(0), (Vec3{0, 0, 0}));
  l->SetPositionCount(1);
  EXPECT_EQ(l->positionCount(), 1);
  {
    LogCapture log;
    l->SetPosition(5, {9, 9, 0});
    EXPECT_EQ(log.lines().size(), 1u);
  }
  EXPECT_EQ(l->positionCount(), 1);
  EXPECT_EQ(l->GetPosition(-1), (Vec3{}));
  l->SetPositionCount(-3);
  EXPECT_EQ(l->positionCount(), 0);
  Draw();  // an empty line draws nothing and does not fail
  EXPECT_EQ(InkInRow(200), 0);
}

TEST_F(LineTest, DegenerateInputDrawsWhatMakesSense) {
  // One point with round caps is a dot; repeated points and a non-finite point are skipped.
  LineRenderer* dot = Line({{0, 0, 0}}, 1, 1, 0, 6);
  Draw();
  EXPECT_NEAR(InkInRow(200), 20, 2);
  dot->positions = {{0, 0, 0}, {0, 0, 0}, {std::nanf(""), 0, 0}, {2, 0, 0}};
  dot->numCapVertices = 0;
  Draw();
  EXPECT_NEAR(InkInRow(200), 41, 2);
}

}  // namespace
