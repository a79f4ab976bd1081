// Line drawer: where a stroke may begin and must stop, when it counts as the attempt's one line,
// its tag, the release at the finger lift, and the reset.
#include "drawing/lines_drawer.h"

#include <gtest/gtest.h>

#include "actors/player.h"
#include "flow/flow_test_support.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/stroke_file.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

using namespace ink;
using namespace ink::testing;

namespace {

class DrawerTest : public ::testing::Test {
 protected:
  PlayWorld world;
  Level* level = nullptr;

  void SetUp() override {
    level = world.scene.CreateObject("Level", world.flow->gameObject())->AddComponent<Level>();
    world.flow->level = level;
  }
  // The finger down on the first point and moved through the rest, one per frame, not lifted.
  void PressAndMove(const std::vector<Vec2>& stroke) {
    world.input->ScriptPressWorld(stroke[0]);
    world.Frames(1);
    for (size_t i = 1; i < stroke.size(); ++i) {
      world.input->ScriptMoveWorld(stroke[i]);
      world.Frames(1);
    }
  }
  Line* OnlyLine() const { return world.drawer->lines.size() == 1 ? world.drawer->lines[0].get() : nullptr; }
  GameObject* Wall(Vec2 centre, Vec2 size, const char* layer) {
    GameObject* o = world.scene.CreateObject("Wall");
    o->SetLayer(Layers::NameToLayer(layer));
    o->transform().SetLocalPosition(Vec3(centre));
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
  }
};

TEST_F(DrawerTest, APressOnAWidgetDrawsNothing) {
  GameObject* canvas = world.scene.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* button = world.scene.CreateObject("Replay", canvas);
  button->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {400, 400});
  button->AddComponent<Image>();
  // Lets the canvas and button go through a frame before the press looks for a widget.
  world.Frames(1);

  world.Stroke(PlayWorld::Straight({0, 0}, {3, 0}, 20));  // starts at the screen's centre, on the button
  EXPECT_TRUE(world.drawer->lines.empty());
  EXPECT_FALSE(world.flow->released());
}

TEST_F(DrawerTest, AStrokeFromACharacterBeginsWhereTheProbeIsClear) {
  LoadResult man = Assets::Main().LoadTemplate("prefabs/StickMan");
  ASSERT_TRUE(man);
  Instantiate(*man, world.scene, nullptr, {0, 0, 0}, Quat::Identity());
  world.Frames(2);

  // From the middle of the head (radius 0.2 at y 0.47) out to the right.
  world.Stroke(PlayWorld::Straight({0, 0.47f}, {2, 0.47f}, 41));
  Line* line = OnlyLine();
  ASSERT_NE(line, nullptr);
  // The probe is a circle a third of the line's width in radius, so it clears the head once its
  // centre is farther away than 0.2 plus that radius.
  const float probe = world.drawer->lineWidth / 3;
  EXPECT_GT(line->points.front().x, 0.2f + probe);
  // 41 samples over 2 units lie 0.05 apart, so the first clear one is at most one spacing beyond
  // the limit. The 1e-4 covers rounding.
  EXPECT_LT(line->points.front().x, 0.2f + probe + 0.05f + 1e-4f);  // the first clear sample
  EXPECT_NEAR(line->points.back().x, 2.f, 1e-4f);
  EXPECT_NEAR(line->points.back().y, 0.47f, 1e-4f);
  EXPECT_TRUE(world.drawer->drawn());
}

TEST_F(DrawerTest, ANoDrawAreaEndsTheStrokeAndTheLiftReleases) {
  Wall({2.5f, 0}, {1, 4}, "NoDraw");
  world.Frames(1);
  std::vector<Vec2> stroke = PlayWorld::Straight({0, 0}, {3, 0}, 16);  // 0.2 apart
  PressAndMove(stroke);
  Line* line = OnlyLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->pointsCount, 10);  // 0 .. 1.8; the probe at 2.0 touches the area
  EXPECT_TRUE(world.drawer->drawn());
  EXPECT_TRUE(line->rigidBody->isKinematic());  // accepted, but solid only at the lift
  EXPECT_FALSE(world.flow->released());

  world.input->ScriptReleaseWorld(stroke.back());
  world.Frames(1);
  EXPECT_EQ(line->rigidBody->bodyType(), BodyType::Dynamic);
  EXPECT_EQ(line->pointsCount, 10);
  EXPECT_TRUE(world.flow->released());
  EXPECT_EQ(line->gameObject()->layer(), Layers::NameToLayer("Line"));
}

TEST_F(DrawerTest, ALineEndsAtTheMostPointsOneLineMayHold) {
  // Rows up the view, far longer than one line may be, never over its own ink.
  std::vector<Vec2> stroke;
  for (size_t i = 0; i < 2 * kMaxLinePoints; ++i)
    stroke.push_back({-2.0f + 0.1f * float(i % 40), -8.0f + 0.5f * float(i / 40)});
  PressAndMove(stroke);
  Line* line = OnlyLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->pointsCount, int(kMaxLinePoints));
  EXPECT_TRUE(world.drawer->drawn());
  world.input->ScriptReleaseWorld(stroke.back());
  world.Frames(1);
  EXPECT_EQ(line->rigidBody->bodyType(), BodyType::Dynamic);
  EXPECT_TRUE(world.flow->released());
}

TEST_F(DrawerTest, GoingOverItsOwnInkAddsNoPoints) {
  // Out along a bar, back over it, then on past its start into fresh space.
  std::vector<Vec2> stroke = PlayWorld::Straight({-2, 1}, {2, 1}, 41);
  std::vector<Vec2> back = PlayWorld::Straight({2, 1}, {-3, 1}, 51);
  stroke.insert(stroke.end(), back.begin() + 1, back.end());
  world.Stroke(stroke);
  Line* line = OnlyLine();
  ASSERT_NE(line, nullptr);
  EXPECT_LT(line->pointsCount, 41 + 15);  // the way back adds only what passes the bar's start
  EXPECT_NEAR(line->points.back().x, -3.0f, 1e-4f);
  EXPECT_TRUE(world.flow->released());
}

TEST_F(DrawerTest, ATapLeavesNoLineReleasesNothingAndAllowsANewStroke) {
  // A stroke of one sample is a press and a lift in the same place.
  world.Stroke({{1, 1}});
  world.Frames(1);
  EXPECT_FALSE(world.drawer->drawn());
  EXPECT_FALSE(world.flow->released());
  // The entry stays in the list while the line it refers to is destroyed, so the size alone does
  // not tell whether a line exists.
  ASSERT_EQ(world.drawer->lines.size(), 1u);
  EXPECT_FALSE(world.drawer->lines[0]);  // the one-point line is gone

  world.Stroke(PlayWorld::Straight({-1, 1}, {1, 1}, 10));
  EXPECT_TRUE(world.drawer->drawn());
  EXPECT_TRUE(world.flow->released());
}

TEST_F(DrawerTest, OneLinePerAttemptUntilTheReset) {
  world.Stroke(PlayWorld::Straight({-1, 1}, {1, 1}, 10));
  ASSERT_NE(OnlyLine(), nullptr);
  // A Ref turns null when its object is destroyed, so it can be tested after the reset, where a
  // plain pointer would dangle.
  Ref<GameObject> first(OnlyLine()->gameObject());

  // Refused because the attempt already has its line. The same stroke is accepted after the reset,
  // so its position is not the reason.
  world.Stroke(PlayWorld::Straight({-1, -2}, {1, -2}, 10));
  EXPECT_EQ(world.drawer->lines.size(), 1u);

  world.drawer->ResetLine();
  // The destroyed line is gone after this frame.
  world.Frames(1);
  EXPECT_TRUE(world.drawer->lines.empty());
  EXPECT_FALSE(first);
  EXPECT_FALSE(world.drawer->drawn());
  EXPECT_EQ(world.drawer->LineBody(), nullptr);

  world.Stroke(PlayWorld::Straight({-1, -2}, {1, -2}, 10));
  ASSERT_NE(OnlyLine(), nullptr);
  EXPECT_EQ(world.drawer->LineBody(), OnlyLine()->rigidBody.get());
}

class DrawerTag : public DrawerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DrawerTag, TheLevelChoosesADeadlyOrAHarmlessLine) {
  // Set before the stroke because the tag is chosen while the line is being made.
  level->_linedestroy = GetParam();
  world.Stroke(PlayWorld::Straight({-1, 1}, {1, 1}, 10));
  ASSERT_NE(OnlyLine(), nullptr);
  // "Finish" is the deadly tag and "Respawn" the harmless one; the props tell the lines apart by
  // these.
  EXPECT_EQ(OnlyLine()->gameObject()->tag(), GetParam() ? "Finish" : "Respawn");
}

INSTANTIATE_TEST_SUITE_P(LineDestroy, DrawerTag, ::testing::Bool());

TEST_F(DrawerTest, WithoutALevelTheFinishedLineIsHarmlessAndReleasesNothing) {
  // Destroying the level and running a frame leaves the flow without one, as the drawer will find
  // it.
  world.scene.Destroy(level->gameObject());
  world.Frames(1);
  world.Stroke(PlayWorld::Straight({-1, 1}, {1, 1}, 10));
  ASSERT_NE(OnlyLine(), nullptr);
  EXPECT_EQ(OnlyLine()->gameObject()->tag(), "Respawn");
  // The line still becomes solid at the lift; only the release depends on a level.
  EXPECT_EQ(OnlyLine()->rigidBody->bodyType(), BodyType::Dynamic);
  EXPECT_FALSE(world.flow->released());
}

}  // namespace
