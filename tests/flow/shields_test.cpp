// Ink shields: the rating rule at its bounds, and the stored best that never goes down.
#include "flow/shields.h"

#include <gtest/gtest.h>

#include "flow/flow_test_support.h"

using namespace ink;
using namespace ink::testing;

namespace {

struct RateCase {
  const char* name;
  float line, hint;
  int shields;
};

class ShieldRate : public ::testing::TestWithParam<RateCase> {};

// Rate takes the line's length first and the hint's second; both are floats, so swapping them
// would still compile.
TEST_P(ShieldRate, FollowsTheLengthRatioToTheHint) {
  const RateCase& c = GetParam();
  EXPECT_EQ(ShieldRule::Rate(c.line, c.hint), c.shields);
}

// Both bounds are inclusive: 5 / 4 = 1.25 still earns 3 and 5.01 / 4 = 1.2525 drops to 2, while 8
// / 4 = 2 keeps 2 and 8.01 / 4 drops to 1. A hint length of zero or NaN gives no ratio and earns
// the full 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShieldRate,
    ::testing::Values(RateCase{"ShorterThanTheHint", 2, 4, 3}, RateCase{"AsLongAsTheHint", 4, 4, 3},
                      RateCase{"AtOneAndAQuarter", 5, 4, 3}, RateCase{"JustAboveOneAndAQuarter", 5.01f, 4, 2},
                      RateCase{"AtTwice", 8, 4, 2}, RateCase{"JustAboveTwice", 8.01f, 4, 1},
                      RateCase{"TenTimes", 40, 4, 1}, RateCase{"NoInkAtAll", 0, 4, 3},
                      RateCase{"NoHintToCompare", 9, 0, 3}, RateCase{"HintLengthNotANumber", 9, NAN, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShieldPath, LengthIsTheSumOfTheSegments) {
  // The first segment is a 3-4-5 triangle's long side, 5, and the second adds 2.
  EXPECT_FLOAT_EQ(PathLength({{0, 0}, {3, 4}, {3, 6}}), 7.0f);
  EXPECT_FLOAT_EQ(PathLength({{1, 1}}), 0.0f);
  EXPECT_FLOAT_EQ(PathLength({}), 0.0f);
}

TEST(ShieldRecordTest, KeepsTheBestPerLevelUnderItsOwnKeysAndSurvivesARelaunch) {
  TempDir dir;
  auto prefs = std::make_unique<PreferenceStore>(dir / "prefs.db");
  ShieldRecord record(*prefs);
  EXPECT_EQ(record.Best(4), 0);  // never won
  // raised is what Keep must return, and best is what must be stored after it. The steps share one
  // record, so their order matters.
  struct Step {
    int level, shields;
    bool raised;
    int best;
  };
  for (const Step& s : {Step{4, 2, true, 2}, Step{4, 1, false, 2}, Step{4, 3, true, 3}, Step{4, 2, false, 3},
                        Step{5, 1, true, 1}}) {
    EXPECT_EQ(record.Keep(s.level, s.shields), s.raised) << s.level << " " << s.shields;
    EXPECT_EQ(record.Best(s.level), s.best);
  }
  EXPECT_EQ(prefs->GetInt("Shields4", -1), 3);
  EXPECT_EQ(prefs->GetInt("Shields5", -1), 1);
  EXPECT_FALSE(prefs->HasKey("Level"));  // the progress keys are not touched
  // Level 4's best of 3 plus level 5's 1; levels never won add nothing.
  EXPECT_EQ(record.Total(10), 4);

  const std::string path = prefs->DatabasePath();
  prefs = std::make_unique<PreferenceStore>(path);
  // Needs a new ShieldRecord because record was made from the store that has just been destroyed.
  EXPECT_EQ(ShieldRecord(*prefs).Best(4), 3);
}

TEST(ShieldRecordTest, AStoredValueOutOfRangeReadsAsTheNearestRating) {
  TempDir dir;
  PreferenceStore prefs(dir / "prefs.db");
  // Written straight to the store, past Keep, to plant values that are not ratings.
  prefs.SetInt("Shields1", 99);
  prefs.SetInt("Shields2", -5);
  ShieldRecord record(prefs);
  EXPECT_EQ(record.Best(1), 3);
  EXPECT_EQ(record.Best(2), 0);
  // The stored -5 counts as 0, so a rating of 1 is an improvement.
  EXPECT_TRUE(record.Keep(2, 1));
}

}  // namespace
