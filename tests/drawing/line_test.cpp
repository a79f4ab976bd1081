// Line body: which points are kept, what the edge chain and the circles hold, the width rules and
// the switch from kinematic to dynamic.
#include "drawing/line.h"

#include <gtest/gtest.h>

#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/scene.h"

using namespace ink;

namespace {

// Each test gets its own scene with a line built from the real prefab, so the prefab's components
// are under test along with the class.
class LineTest : public ::testing::Test {
 protected:
  Scene scene;
  // Raw pointer into an object that the scene holds, so it is of no use once TearDown has cleared
  // the scene.
  Line* line = nullptr;
  // The physics world goes in before the prefab is instantiated, so the line's body and collider
  // wake in a scene that already has one. A failed ASSERT here makes gtest skip the test body, so
  // tests use the line and its three parts without checking them again.
  void SetUp() override {
    PhysicsWorld::Install(scene);
    LoadResult t = Assets::Main().LoadTemplate("prefabs/Line");
    ASSERT_TRUE(t) << "the line prefab must load";
    line = Instantiate(*t, scene)->GetComponent<Line>();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->lineRenderer && line->edgeCollider && line->rigidBody);
  }
  void TearDown() override { scene.Clear(); }
  // Tests index this list side by side with the points, so they rely on circles coming back in the
  // order they were added.
  std::vector<CircleCollider*> Circles() const { return line->gameObject()->GetComponents<CircleCollider>(); }
};

struct PointsCase {
  const char* name;
  float minDistance;
  std::vector<Vec2> offered;
  std::vector<Vec2> kept;
};

class LinePoints : public LineTest, public ::testing::WithParamInterface<PointsCase> {};

// One pass checks that the point list, the renderer, the circles and the edge chain all hold the
// same kept points in the same order.
TEST_P(LinePoints, KeepsPointsAtLeastTheMinimumDistanceApart) {
  const PointsCase& c = GetParam();
  line->SetPointsMinDistance(c.minDistance);
  for (Vec2 p : c.offered) line->AddPoint(p);

  EXPECT_EQ(line->points, c.kept);
  EXPECT_EQ(line->pointsCount, int(c.kept.size()));
  // The count is asserted, not just expected, because the loop below reads positions by index and
  // must not run past the end.
  ASSERT_EQ(line->lineRenderer->positionCount(), int(c.kept.size()));
  for (size_t i = 0; i < c.kept.size(); ++i)
    EXPECT_EQ(line->lineRenderer->GetPosition(int(i)), Vec3(c.kept[i]));
  auto circles = Circles();
  ASSERT_EQ(circles.size(), c.kept.size());
  for (size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(circles[i]->offset(), c.kept[i]);
  // An edge needs two ends, so with a single kept point the collider has to stay disabled; from
  // the second point on, it carries the whole chain.
  if (c.kept.size() >= 2) {
    EXPECT_EQ(line->edgeCollider->points(), c.kept);
    EXPECT_TRUE(line->edgeCollider->enabled());
  } else {
    EXPECT_FALSE(line->edgeCollider->enabled());  // no stray edge while there is no segment
  }
}

// In DistanceIsFromTheLastKeptPoint, 0.06 is dropped for being under 0.1 from 0, then 0.12 is
// measured from 0 again and kept; measured from the dropped 0.06 it would fail too. The
// exact-minimum case uses 0.5, which a float holds exactly, so rounding cannot tip the comparison.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinePoints,
    ::testing::Values(PointsCase{"CloserThanTheMinimumIsDropped", 0.1f, {{0, 0}, {0.05f, 0}}, {{0, 0}}},
                      PointsCase{"ExactlyTheMinimumIsKept", 0.5f, {{0, 0}, {0.5f, 0}}, {{0, 0}, {0.5f, 0}}},
                      PointsCase{"FirstPointAlwaysKept", 100.f, {{3, 4}}, {{3, 4}}},
                      PointsCase{"DistanceIsFromTheLastKeptPoint",
                                 0.1f,
                                 {{0, 0}, {0.06f, 0}, {0.12f, 0}},
                                 {{0, 0}, {0.12f, 0}}},
                      PointsCase{"TwoPointsMakeTheFirstEdge", 0.1f, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
                      PointsCase{"FivePointsInDrawingOrder",
                                 0.1f,
                                 {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}},
                                 {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both radii are half the width: 0.3 gives 0.15.
TEST_F(LineTest, WidthSetsRendererEdgeRadiusAndLaterCirclesOnly) {
  line->AddPoint({0, 0});
  float before = Circles()[0]->radius();
  line->SetLineWidth(0.3f);
  line->AddPoint({1, 0});
  EXPECT_FLOAT_EQ(line->lineRenderer->startWidth, 0.3f);
  EXPECT_FLOAT_EQ(line->lineRenderer->endWidth, 0.3f);
  EXPECT_FLOAT_EQ(line->edgeCollider->edgeRadius(), 0.15f);
  EXPECT_FLOAT_EQ(Circles()[0]->radius(), before);  // added before the call: unchanged
  EXPECT_FLOAT_EQ(Circles()[1]->radius(), 0.15f);
}

TEST_F(LineTest, StaysPutWhileKinematicAndFallsOnceDynamic) {
  line->SetLineWidth(0.2f);
  line->UsePhysics(false);
  for (Vec2 p : {Vec2{-1, 0}, Vec2{0, 0}, Vec2{1, 0}}) line->AddPoint(p);
  // Thirty frames of 1/60 are half a second, the same span used after the switch, so only the body
  // type differs between the two halves.
  for (int i = 0; i < 30; ++i) scene.Frame(1 / 60.f);
  EXPECT_TRUE(line->rigidBody->isKinematic());
  EXPECT_EQ(line->transform().position(), Vec3(0, 0, 0));

  line->UsePhysics(true);
  for (int i = 0; i < 30; ++i) scene.Frame(1 / 60.f);
  EXPECT_EQ(line->rigidBody->bodyType(), BodyType::Dynamic);
  EXPECT_LT(line->transform().position().y, -0.5f);
  EXPECT_NEAR(line->lineRenderer->GetPosition(0).x, -1.f, 1e-6f);  // drawn in the body's own space
}

TEST_F(LineTest, UsePhysicsWithoutABodyDoesNothing) {
  GameObject* bare = scene.CreateObject("bare");
  // This line has no renderer, edge collider or body, yet AddPoint must still count its point.
  Line* plain = bare->AddComponent<Line>();
  // Capture starts after the component is added, so it sees just the calls under test.
  LogCapture log;
  plain->UsePhysics(true);
  plain->UsePhysics(false);
  plain->AddPoint({1, 1});
  EXPECT_EQ(plain->pointsCount, 1);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
