// The shared release steps on real figures and bodies: figures locked, held lists switched on or
// made dynamic, and the line steps with and without an accepted line.
#include <gtest/gtest.h>

#include "actors/stick_man.h"
#include "drawing/lines_drawer.h"
#include "levels/level_family.h"
#include "levels/release_and_shots/level_script_test.h"
#include "platform/core/log.h"
#include "platform/physics/joint.h"

using namespace ink;
using namespace ink::testing;

namespace {

class ReleaseSteps : public LevelScriptTest {
 protected:
  static void ExpectLockedAndFalling(Player& p) {
    for (Body* b : BodiesOf(&p)) EXPECT_EQ(b->bodyType(), BodyType::Dynamic) << b->gameObject()->name();
    for (FixedJoint* j : p.gameObject()->GetComponentsInChildren<FixedJoint>()) EXPECT_TRUE(j->enabled());
    for (HingeJoint* j : p.gameObject()->GetComponentsInChildren<HingeJoint>()) EXPECT_FALSE(j->enabled());
  }
};

TEST_F(ReleaseSteps, LockFiguresLetsEveryFigureFallAsOnePiece) {
  LoadLayout(15, "falling_figures");
  for (size_t i = 0; i < 2; ++i)
    for (Body* b : BodiesOf(Figure(i))) ASSERT_EQ(b->bodyType(), BodyType::Kinematic);
  const float headAboveTorso = Pos(Object("A/Head")).y - Pos(Figure(0)->gameObject()).y;
  const float y0 = Pos(Figure(0)->gameObject()).y;
  ReleaseWithoutLine();
  ExpectLockedAndFalling(*Figure(0));
  ExpectLockedAndFalling(*Figure(1));
  world.Run(0.5);
  EXPECT_LT(Pos(Figure(0)->gameObject()).y, y0 - 0.5f);
  EXPECT_NEAR(Pos(Object("A/Head")).y - Pos(Figure(0)->gameObject()).y, headAboveTorso, 0.02f);
}

// Each line step with an accepted line changes the line's body; without one (a release caused by
// a death) it is skipped, and the release, countdown and verdict go on.
struct LineCase {
  const char* name;
  int level;
  const char* layout;
  bool (*changed)(const Body& line);  // the step's mark on the line body
};

bool RotationFrozen(const Body& line) {
  return HasConstraint(line.constraints(), Constraints::FreezeRotation);
}
bool Weighs200(const Body& line) { return line.mass() == 200.f; }

class LineStep : public ReleaseSteps, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineStep, ChangesTheAcceptedLine) {
  const LineCase& c = GetParam();
  LoadLayout(c.level, c.layout);
  ReleaseWithLine();
  ASSERT_TRUE(world.flow->released());
  Body* line = AcceptedLineBody();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(c.changed(*line));
  EXPECT_EQ(line->bodyType(), BodyType::Dynamic);
  ExpectLockedAndFalling(*Figure(0));
}

TEST_P(LineStep, IsSkippedWhenTheReleaseCameWithoutALine) {
  const LineCase& c = GetParam();
  LoadLayout(c.level, c.layout);
  ASSERT_EQ(AcceptedLineBody(), nullptr);
  LogCapture log;
  ReleaseWithoutLine();
  EXPECT_TRUE(world.flow->released());
  ExpectLockedAndFalling(*Figure(0));  // the rest of the release still happened
  world.Run(5.1);
  EXPECT_NE(world.flow->verdict(), GamePlayControll::Verdict::None);
  for (const LogCapture::Line& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

INSTANTIATE_TEST_SUITE_P(Lines, LineStep,
                         ::testing::Values(LineCase{"Level3Rotation", 3, "falling_figures", RotationFrozen},
                                           LineCase{"Level64Mass200", 64, "falling_player", Weighs200},
                                           LineCase{"Level90Mass200", 90, "falling_player", Weighs200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReleaseSteps, LineGravityAndPushReachTheLineAndReportItsAbsence) {
  LoadLayout(15, "falling_figures");
  EXPECT_FALSE(LineGravity(0));
  EXPECT_FALSE(LinePush({10, 0}));
  ReleaseWithLine();
  ASSERT_TRUE(LineGravity(0));
  EXPECT_EQ(AcceptedLineBody()->gravityScale(), 0.f);
  ASSERT_TRUE(LinePush({0, 10000}));
  OneStep();
  EXPECT_GT(AcceptedLineBody()->velocity().y, 1.f);
}

// The held crate of Rigidlists, right after Playlevel and after the whole release.
struct ListCase {
  const char* name;
  int level;
  BodyType typeAfterPlaylevel;
  bool simulatedAfterPlaylevel;
  BodyType typeAfterRelease;
};

class HeldList : public LevelScriptTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(HeldList, IsSwitchedOnAsTheLevelSays) {
  const ListCase& c = GetParam();
  LoadLayout(c.level, "held_crate");
  Body* crate = BodyOf("Crate");
  ASSERT_FALSE(crate->simulated());
  level()->Playlevel();  // as the controller calls it, before it switches the list on
  EXPECT_EQ(crate->bodyType(), c.typeAfterPlaylevel);
  EXPECT_EQ(crate->simulated(), c.simulatedAfterPlaylevel);
  ReleaseWithoutLine();
  EXPECT_EQ(crate->bodyType(), c.typeAfterRelease);
  EXPECT_TRUE(crate->simulated());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, HeldList,
    ::testing::Values(ListCase{"ReleaseTheListLevel29", 29, BodyType::Dynamic, true, BodyType::Dynamic},
                      ListCase{"ReleaseTheListLevel32", 32, BodyType::Dynamic, true, BodyType::Dynamic},
                      ListCase{"ListMadeDynamicLevel57", 57, BodyType::Dynamic, false, BodyType::Dynamic},
                      ListCase{"EmptyPlaylevelLevel39", 39, BodyType::Kinematic, false, BodyType::Kinematic}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
