// The four shared verdict rules on real characters: empty casts, mixed casts, and one whole attempt
// where physics makes the verdict.
#include <gtest/gtest.h>

#include "levels/level_family.h"
#include "levels/release_and_shots/level_script_test.h"

using namespace ink;
using namespace ink::testing;

namespace {

// The starting state of one character. The test writes it straight into the figure, so no frame
// has to run to produce it.
struct Cast {
  bool life;
  bool connected;
};
constexpr Cast kAlive{true, false};
constexpr Cast kDead{false, false};
constexpr Cast kJoined{true, true};       // alive and connected
constexpr Cast kJoinedDead{false, true};  // connected, then killed

struct RuleCase {
  // Becomes the suffix of the gtest name, so it must be unique in the table and hold just letters,
  // digits or underscores.
  const char* name;
  void (*rule)(Level&);
  Cast first, second;
  bool won;
};

class VerdictRule : public LevelScriptTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(VerdictRule, JudgesTheTwoCharacters) {
  const RuleCase& c = GetParam();
  Load(9);
  // The test indexes Figure(1) below, so it stops here unless the level brought exactly two
  // characters.
  ASSERT_EQ(level()->players.size(), 2u);
  Figure(0)->Life = c.first.life;
  Figure(0)->connected = c.first.connected;
  Figure(1)->Life = c.second.life;
  Figure(1)->connected = c.second.connected;
  c.rule(*level());
  // The test never sets _victory itself. A row with won = true therefore checks that the rule left
  // the flag as loading left it.
  EXPECT_EQ(level()->_victory, c.won);
}

// The rows pin how life and connection combine. kJoined with kJoinedDead loses AllConnected
// although both are connected, so that rule needs life too. kJoinedDead with kAlive loses
// NoneConnected, so there a dead figure's connection still counts.
INSTANTIATE_TEST_SUITE_P(
    Mixed, VerdictRule,
    ::testing::Values(RuleCase{"AllAliveBothAlive", AllAlive, kAlive, kJoined, true},
                      RuleCase{"AllAliveFirstDead", AllAlive, kDead, kAlive, false},
                      RuleCase{"AllAliveSecondDead", AllAlive, kAlive, kJoinedDead, false},
                      RuleCase{"AllConnectedBoth", AllConnected, kJoined, kJoined, true},
                      RuleCase{"AllConnectedButDead", AllConnected, kJoined, kJoinedDead, false},
                      RuleCase{"AllConnectedOneNeverConnected", AllConnected, kAlive, kJoined, false},
                      RuleCase{"AllDeadBoth", AllDead, kDead, kJoinedDead, true},
                      RuleCase{"AllDeadOneSurvives", AllDead, kDead, kJoined, false},
                      RuleCase{"NoneConnectedNone", NoneConnected, kAlive, kDead, true},
                      RuleCase{"NoneConnectedOneAliveConnected", NoneConnected, kAlive, kJoined, false},
                      RuleCase{"NoneConnectedDeadButConnected", NoneConnected, kJoinedDead, kAlive, false}),
    [](const auto& info) { return std::string(info.param.name); });

class EmptyCast : public LevelScriptTest {};

TEST_F(EmptyCast, EveryRuleLeavesTheVerdictTrue) {
  Load(13);
  ASSERT_TRUE(level()->players.empty());
  for (void (*rule)(Level&) : {AllAlive, AllConnected, AllDead, NoneConnected}) {
    // The flag is not reset between rules.
    rule(*level());
    EXPECT_TRUE(level()->_victory);
  }
}

TEST_F(EmptyCast, ARuleNeverWritesTrueBack) {
  Load(9);
  level()->_victory = false;  // a prop decided already
  AllAlive(*level());
  EXPECT_FALSE(level()->_victory);
}

class WholeAttempt : public LevelScriptTest {};

// Level 105: the figure locked at the release falls onto the goal, connects, and the level is
// lost although the figure lives.
TEST_F(WholeAttempt, NoneConnectedLosesWhenPhysicsConnectsAFigure) {
  Load(105);
  ReleaseWithLine();
  // Without a release, the run below would prove nothing about the fall.
  ASSERT_TRUE(world.flow->released());
  world.Run(5.2);
  // A living figure rules out death as the reason for the loss, which leaves the connection
  // checked next.
  EXPECT_TRUE(Figure(0)->Life);
  EXPECT_TRUE(Figure(0)->connected);
  EXPECT_EQ(world.flow->verdict(), GamePlayControll::Verdict::Lost);
}

}  // namespace
