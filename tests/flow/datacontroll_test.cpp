// Progress store: persisted values, the MaxLevel chain with its reports, and the singleton rule.
#include "flow/datacontroll.h"

#include <gtest/gtest.h>

#include "flow/flow_test_support.h"
#include "platform/core/log.h"

using namespace ink;
using namespace ink::testing;

namespace {

// Every test starts from an empty store in a temporary folder. The scene is cleared in TearDown,
// while the store and journal its components use still exist.
class DatacontrollTest : public ::testing::Test {
 protected:
  FlowWorld world;
  // Initialised after world because members are built in declaration order; the component needs
  // the scene and its services.
  Datacontroll* data = world.scene.CreateObject("Data")->AddComponent<Datacontroll>();
  void TearDown() override { world.scene.Clear(); }
};

// Absent keys read as 1, and reading must not write to the journal.
TEST_F(DatacontrollTest, FreshInstallReadsLevelOneAndSendsNothing) {
  EXPECT_EQ(Datacontroll::instance, data);
  EXPECT_EQ(data->Level(), 1);
  EXPECT_EQ(data->MaxLevel(), 1);
  EXPECT_TRUE(world.journal.lines.empty());
}

struct LevelWriteCase {
  const char* name;
  int storedMax;  // 0: key absent
  int write;
  int expectMax;
  std::vector<std::string> expectJournal;
};

class LevelWrite : public DatacontrollTest, public ::testing::WithParamInterface<LevelWriteCase> {};

TEST_P(LevelWrite, RaisesMaxLevelWithItsReportsOnlyWhenAboveIt) {
  const LevelWriteCase& c = GetParam();
  // Written straight to the store, not through SetMaxLevel, so that the set-up adds no reports to
  // the journal.
  if (c.storedMax) world.prefs->SetInt("MaxLevel", c.storedMax);

  data->SetLevel(c.write);

  // The fallback of -1 differs from every level written here, so a missing key cannot pass for a
  // stored value.
  EXPECT_EQ(world.prefs->GetInt("Level", -1), c.write);
  EXPECT_EQ(world.prefs->GetInt("MaxLevel", 1), c.expectMax);
  EXPECT_EQ(data->Level(), c.write);
  EXPECT_EQ(data->MaxLevel(), c.expectMax);
  // Whole lists are compared, so order counts: analytics, then reporter, then the rating check.
  EXPECT_EQ(world.journal.lines, c.expectJournal);
}

// With no stored maximum it reads as 1, so writing 6 raises it, reports it and, as a multiple of
// six, asks for a rating. With 6 already stored, 6 is not above 6, and even the rating check stays
// silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelWrite,
    ::testing::Values(
        LevelWriteCase{"AboveMax", 3, 5, 5, {"analytics level_5 level=1", "reporter level_5"}},
        LevelWriteCase{"BelowMax", 5, 2, 5, {}}, LevelWriteCase{"EqualToMax", 5, 5, 5, {}},
        LevelWriteCase{"FirstSixRatesAfterBothEvents",
                       0,
                       6,
                       6,
                       {"analytics level_6 level=1", "reporter level_6", "check rate"}},
        LevelWriteCase{
            "TwelveRatesToo", 11, 12, 12, {"analytics level_12 level=1", "reporter level_12", "check rate"}},
        LevelWriteCase{"SevenDoesNotRate", 6, 7, 7, {"analytics level_7 level=1", "reporter level_7"}},
        LevelWriteCase{"SixAlreadyReachedSendsNothing", 6, 6, 6, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// MaxLevel written directly is never clamped and rates on every multiple of six, zero included.
TEST_F(DatacontrollTest, MaxLevelWriteRatesOnMultiplesOfSixIncludingZeroAndNegatives) {
  // 0, -6 and 18 leave no remainder when divided by six, hence three checks; 5 and -1 do leave
  // one.
  for (int v : {0, -6, 18, 5, -1}) data->SetMaxLevel(v);
  EXPECT_EQ(world.journal.Count("check rate"), 3);
  EXPECT_EQ(world.journal.Count("analytics level_-6 level=1"), 1);
  EXPECT_EQ(data->MaxLevel(), -1);  // the last write holds: this class never clamps
}

// The second run is imitated by opening a new store on the same database file, so the values can
// only come from disk.
TEST_F(DatacontrollTest, ValuesOutliveTheComponentAndTheProcess) {
  data->SetLevel(9);
  std::string path = world.prefs->DatabasePath();
  // The components go first, since the scene's services hold a plain pointer to the store replaced
  // on the next line.
  world.scene.Clear();
  world.prefs = std::make_unique<PreferenceStore>(path);
  world.scene.AddSystem<GameServices>(world.prefs.get(), ServiceHub{});  // a second run
  Datacontroll* again = world.scene.CreateObject("Data")->AddComponent<Datacontroll>();
  EXPECT_EQ(again->Level(), 9);
  EXPECT_EQ(again->MaxLevel(), 9);
}

TEST_F(DatacontrollTest, SecondCopyDestroysItsOwnObjectAndKeepsTheFirst) {
  GameObject* second = world.scene.CreateObject("Data2");
  second->AddComponent<Datacontroll>();
  // Destruction takes effect during a frame, so the lookups by name must wait for one.
  world.scene.Frame(1 / 60.f);
  EXPECT_EQ(Datacontroll::instance, data);
  EXPECT_EQ(world.scene.Find("Data2"), nullptr);
  EXPECT_NE(world.scene.Find("Data"), nullptr);
}

// Reads and writes all lack a store here, yet together they may log just one error. Level 1 equals
// the default, so the maximum stays at 1 too.
TEST_F(DatacontrollTest, WithoutAStoreReadsOneAndLogsOnce) {
  Scene bare;
  Datacontroll* lone = bare.CreateObject("Data")->AddComponent<Datacontroll>();
  // Opened before the first read, so that the single error is caught whichever call logs it.
  LogCapture log;
  EXPECT_EQ(lone->Level(), 1);
  lone->SetLevel(1);
  EXPECT_EQ(lone->MaxLevel(), 1);
  int errors = 0;
  for (auto& l : log.lines()) errors += l.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);
  bare.Clear();
}

}  // namespace
