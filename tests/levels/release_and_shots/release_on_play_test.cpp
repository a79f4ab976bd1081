// What the release-on-play levels do beyond the shared steps, where it is easy to get wrong.
#include <gtest/gtest.h>

#include "actors/stick_man.h"
#include "levels/level_family.h"
#include "levels/release_and_shots/level_script_test.h"
#include "platform/core/log.h"
#include "platform/render/line_renderer.h"

using namespace ink;
using namespace ink::testing;

namespace {

constexpr float kFigureMass = 4.4f;  // the stick man prefab's ten bodies

class ReleaseOnPlay : public LevelScriptTest {};

TEST_F(ReleaseOnPlay, Level24HoldsItsListItselfAndWeighsTheBallAsAllFigures) {
  Load(24);
  Body* plank = BodyOf("Plank");
  EXPECT_FALSE(plank->simulated());  // simulated in the file, held by the creation hook
  // Checked before the release because the ball's expected mass below rests on it: two figures at
  // 4.4 each make 8.8.
  ASSERT_NEAR(FiguresMass(level()->players), 2 * kFigureMass, 1e-4f);
  // Moves gravity away from 1 first, so the check for 1 after the release passes only if the
  // release writes the scale on every body of both figures.
  for (size_t i = 0; i < 2; ++i) Figure(i)->stickman->SetGravityScale(0.2f);

  ReleaseWithoutLine();
  EXPECT_TRUE(plank->simulated());
  EXPECT_NEAR(BodyOf("Ball")->mass(), 2 * kFigureMass, 1e-4f);
  for (size_t i = 0; i < 2; ++i) {
    for (Body* b : BodiesOf(Figure(i))) {
      EXPECT_EQ(b->gravityScale(), 1.f);
      EXPECT_EQ(b->bodyType(), BodyType::Dynamic);
    }
    Body* root = Figure(i)->gameObject()->GetComponent<Body>();
    EXPECT_TRUE(root->simulated());
  }
}

TEST_F(ReleaseOnPlay, Level30BallOutweighsTheFiguresBySixty) {
  Load(30);
  Body* ball = BodyOf("Ball");
  // The figures are weighed on the first frame; a later change does not count.
  Figure(0)->gameObject()->GetComponent<Body>()->SetMass(50);
  ReleaseWithoutLine();
  // 2 * 4.4 + 60 = 68.8. Weighing at the release would count the 50 set above and land far outside
  // the tolerance.
  EXPECT_NEAR(ball->mass(), 2 * kFigureMass + 60, 1e-4f);
  EXPECT_EQ(ball->bodyType(), BodyType::Dynamic);
  EXPECT_TRUE(ball->simulated());
  for (Body* b : BodiesOf(Figure(1))) EXPECT_EQ(b->bodyType(), BodyType::Dynamic);
}

TEST_F(ReleaseOnPlay, Level90FreezesOnlyRotationOfThePlayersBodies) {
  LoadLayout(90, "falling_player");
  // A different flag is planted beforehand: the exact comparison after the release then shows that
  // the old constraints are replaced, not merely joined by FreezeRotation.
  for (Body* b : BodiesOf(Figure(0))) b->SetConstraints(Constraints::FreezePositionX);
  // A drawn line is needed here, since the last check reads the mass of the accepted line's body,
  // which is null after a release without one.
  ReleaseWithLine();
  for (Body* b : BodiesOf(Figure(0))) {
    EXPECT_EQ(b->constraints(), Constraints::FreezeRotation) << b->gameObject()->name();
    EXPECT_EQ(b->bodyType(), BodyType::Dynamic);
  }
  const float x0 = Pos(Figure(0)->gameObject()).x;
  const float angle0 = Figure(0)->gameObject()->GetComponent<Body>()->rotation();
  // The sideways push tests both halves at once: a leftover FreezePositionX would stop the figure
  // from moving, and a missing FreezeRotation could let it turn.
  Figure(0)->gameObject()->GetComponent<Body>()->AddForce({400, 0});
  world.Run(0.3);
  EXPECT_GT(Pos(Figure(0)->gameObject()).x, x0 + 0.05f);  // position free
  EXPECT_NEAR(Figure(0)->gameObject()->GetComponent<Body>()->rotation(), angle0, 0.01f);
  EXPECT_EQ(AcceptedLineBody()->mass(), 200.f);
}

TEST_F(ReleaseOnPlay, Level48GivesEachBarABodyOfMassTenThatFalls) {
  Load(48);
  // Null means that the bar has no body yet, not that the bar is missing: Object() fails the test
  // itself when the name is not found.
  EXPECT_EQ(BodyOf("BarA"), nullptr);
  const float y0 = Pos(Object("BarA")).y;
  ReleaseWithoutLine();
  for (const char* bar : {"BarA", "BarB"}) {
    Body* b = BodyOf(bar);
    ASSERT_NE(b, nullptr) << bar;
    EXPECT_EQ(b->mass(), 10.f);
    EXPECT_EQ(b->bodyType(), BodyType::Dynamic);
    EXPECT_TRUE(b->simulated());
  }
  world.Run(0.5);
  EXPECT_LT(Pos(Object("BarA")).y, y0 - 0.5f);
}

TEST_F(ReleaseOnPlay, Level6DrawsItsRopeFromTheFirstFrameOn) {
  Load(6);
  auto* rope = Object("Knob")->GetComponent<LineRenderer>();
  EXPECT_EQ(rope->GetPosition(0), (Vec3{0, 4, 0}));
  EXPECT_EQ(rope->GetPosition(1), (Vec3{1, 1, 0}));
  // Only the ball is moved, by hand, so the rope's second point can reach (-2, 3, 0) only by being
  // read again from the ball during the next frame.
  Object("Ball")->transform().SetPosition({-2, 3, 0});
  world.Frames(1);
  EXPECT_EQ(rope->GetPosition(1), (Vec3{-2, 3, 0}));
  // Shows that the rope followed the ball while the level was still held.
  EXPECT_FALSE(world.flow->released());
}

TEST_F(ReleaseOnPlay, Level22SwitchesTheBalloonOnAndHalvesTheFiguresGravity) {
  Load(22);
  ReleaseWithoutLine();
  EXPECT_TRUE(BodyOf("Balloon")->simulated());
  for (Body* b : BodiesOf(Figure(0))) {
    EXPECT_EQ(b->gravityScale(), 0.5f);
    EXPECT_EQ(b->bodyType(), BodyType::Dynamic);
  }
}

TEST_F(ReleaseOnPlay, Level97SlowsEveryBodyUnderPlayerTF) {
  Load(97);
  ReleaseWithoutLine();
  for (Body* b : BodiesUnder(Object("Group"))) {
    EXPECT_EQ(b->linearDrag(), 3.f);
    EXPECT_EQ(b->angularDrag(), 3.f);
    EXPECT_EQ(b->gravityScale(), 0.5f);
  }
  // Guards the loop above, which would pass without checking anything if the group held no bodies.
  EXPECT_EQ(BodiesUnder(Object("Group")).size(), 2u);
  for (Body* b : BodiesOf(Figure(0))) EXPECT_EQ(b->gravityScale(), 1.f);  // the figure is not under it
}

}  // namespace

namespace {

// A template that leaves a reference unset is named in the log; the release skips that step and
// goes on.
TEST_F(ReleaseOnPlay, AnUnsetReferenceIsLoggedAndItsStepSkipped) {
  // Written before Load, which then reads this template: one figure, an empty held list and no
  // Ballon entry.
  assets.WriteLevel(22, R"({"format": 1, "root": {"name": "Level22", "components": [
      {"type": "Level22", "players": ["a"], "Rigidlists": []}],
      "children": [{"name": "A", "id": "a", "prefab": "prefabs/StickMan"}]}})");
  // Capturing starts before Load because the message is expected from loading, ahead of the
  // release.
  LogCapture log;
  Load(22);
  EXPECT_EQ(log.Count("Level22: template field Ballon is not set"), 1);
  ReleaseWithoutLine();
  EXPECT_TRUE(world.flow->released());
  // The gravity step still reaches the figure although the balloon step had nothing to act on.
  for (Body* b : BodiesOf(Figure(0))) EXPECT_EQ(b->gravityScale(), 0.5f);
}

}  // namespace
