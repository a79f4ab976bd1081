// Headless attempts on the fixture levels: each verdict line, and the same run twice alike.
#include "flow/attempt.h"

#include <gtest/gtest.h>

#include "flow/flow_test_support.h"

using namespace ink;
using namespace ink::testing;

namespace {

// Forty points over 3.8 units leave 39 gaps of about 0.097 each.
std::vector<Vec2> Shield() { return PlayWorld::Straight({-1.9f, -1.2f}, {1.9f, -1.2f}, 40); }

struct AttemptCase {
  const char* name;
  int level;
  enum Stroke { None, Harmless, ShieldLine } stroke;
  AttemptResult expected;
};

// Declaration order matters: the fixture root is in place before the world is built, and the world
// is destroyed before the real root returns.
class Attempt : public ::testing::TestWithParam<AttemptCase> {
 protected:
  FixtureAssets assets;
  PlayWorld world;
};

TEST_P(Attempt, GivesTheVerdictLine) {
  const AttemptCase& c = GetParam();
  // Stroke None leaves this empty, which stands for a finger that never touches the screen.
  std::vector<Vec2> stroke;
  if (c.stroke == AttemptCase::Harmless) stroke = HarmlessStroke(*world.camera);
  if (c.stroke == AttemptCase::ShieldLine) stroke = Shield();
  AttemptReport r = PlayAttempt(world.scene, c.level, stroke);
  EXPECT_TRUE(r.error.empty()) << r.error;
  // Comparing the texts makes a failure print the verdicts in words.
  EXPECT_STREQ(AttemptResultText(r.result), AttemptResultText(c.expected));
  // The verdict falls five seconds after the release; the 0.05 tolerance is three frames at 60 per
  // second.
  if (c.expected == AttemptResult::Won || c.expected == AttemptResult::Lost) {
    EXPECT_NEAR(r.judgedAt - r.releasedAt, 5.0, 0.05);
  }
  // A negative release time means it never happened. The run then gives up after ten seconds,
  // about 600 frames.
  if (c.expected == AttemptResult::NotReleased) {
    EXPECT_LT(r.releasedAt, 0);
    EXPECT_NEAR(r.frames / 60.0, 10.0, 0.05);
  }
}

// The first three cases share level 2 and differ just in the stroke, so the stroke alone decides
// their verdict.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Attempt,
    ::testing::Values(
        AttemptCase{"ShieldWins", 2, AttemptCase::ShieldLine, AttemptResult::Won},
        AttemptCase{"HarmlessLoses", 2, AttemptCase::Harmless, AttemptResult::Lost},
        AttemptCase{"NothingDrawnIsNotReleased", 2, AttemptCase::None, AttemptResult::NotReleased},
        AttemptCase{"DeathReleasesWithoutALine", 1, AttemptCase::None, AttemptResult::Lost},
        AttemptCase{"NoTemplateIsComingSoon", 3, AttemptCase::ShieldLine, AttemptResult::ComingSoon}),
    [](const auto& info) { return std::string(info.param.name); });

// Each run has its own block so that the first world is gone before the second is built; both use
// the same fixture root.
TEST(AttemptRepeat, SameStrokeSameRun) {
  FixtureAssets assets;
  AttemptReport a, b;
  {
    PlayWorld world;
    a = PlayAttempt(world.scene, 2, Shield());
  }
  {
    PlayWorld world;
    b = PlayAttempt(world.scene, 2, Shield());
  }
  EXPECT_EQ(a.result, b.result);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.linePoints, b.linePoints);
  EXPECT_DOUBLE_EQ(a.releasedAt, b.releasedAt);
}

// The report carries the failure as text, so the caller gets an error instead of a crash or a
// verdict.
TEST(AttemptSetup, ASceneWithoutTheFlowIsAnError) {
  Scene bare;
  AttemptReport r = PlayAttempt(bare, 1, {});
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
