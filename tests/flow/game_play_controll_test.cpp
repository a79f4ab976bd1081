// Level flow: load or coming soon, one release per attempt, the countdown and its verdict, and the
// moves between levels; on the fixture levels with the real prefabs, physics and progress store.
#include "flow/game_play_controll.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "actors/player.h"
#include "flow/flow_test_support.h"
#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "support/fixture_level.h"

using namespace ink;
using namespace ink::testing;

namespace {

// Every test gets a new FixtureAssets and a new PlayWorld, so stored progress and rewritten level
// files do not carry over. A test picks or writes a level, drives world.flow and scene frames,
// then reads the controller's state and the journal lines. assets is declared first, so it exists
// before the world is built and outlives it.
class FlowTest : public ::testing::Test {
 protected:
  FixtureAssets assets;
  PlayWorld world;
  // Looked up again on each call because PlayAgain and the level moves replace the copy. It is
  // null when no level is loaded, and also when the level's script is a plain Level, so tests
  // using that script must not dereference it.
  FixtureLevel* level() const { return dynamic_cast<FixtureLevel*>(world.flow->level.get()); }
  // Journal lines since `mark`, with the whole seconds since `start` in front: "2 time 2".
  std::vector<std::string> Since(size_t mark) const {
    // Copies the tail of the journal unchanged. A mark equal to the current size gives an empty
    // list; a mark taken before the journal is cleared must not be used afterwards, since it may
    // lie past the end.
    return {world.journal.lines.begin() + long(mark), world.journal.lines.end()};
  }
  // LoadLevel takes no number and reads the stored one, so SetLevel has to come first.
  void Load(int n) {
    world.data->SetLevel(n);
    world.flow->LoadLevel();
    world.Frames(1);  // the copy's first frame
  }
};

TEST_F(FlowTest, LoadCopiesTheTemplateUnderThePlayAreaAndTellsTheScreens) {
  world.data->SetLevel(2);
  // Taken after SetLevel, so the comparison below covers only what LoadLevel itself reports.
  size_t mark = world.journal.lines.size();
  world.flow->LoadLevel();
  ASSERT_NE(level(), nullptr);
  EXPECT_EQ(level()->gameObject()->parent(), world.flow->gameObject());
  EXPECT_FALSE(world.flow->comingSoonShown());
  EXPECT_FALSE(world.comingsoon->activeSelf());
  // Compares the whole list, so an extra line, a missing one or a changed order fails.
  EXPECT_EQ(Since(mark), (std::vector<std::string>{"time 3", "playing view", "title Level 2",
                                                   "hint text Shield the man!", "exit hint", "music"}));
}

TEST_F(FlowTest, CountdownReadsThreeThreeTwoOneZeroAndJudgesAtFiveSeconds) {
  Load(2);
  // Drops the "time 3" written by the load; the first one seen below then belongs to the
  // countdown.
  world.journal.lines.clear();
  const double start = world.scene.time().time;
  world.flow->CheckVictory();
  std::vector<std::string> seen;
  size_t read = 0;
  // Runs one second past the verdict, so a further time line or a second popup would show up in
  // the list.
  while (world.scene.time().time - start < 6.0) {
    // Steps a single frame at a time so that each line can be stamped with the second in which it
    // appeared.
    world.scene.Frame(PlayWorld::kFrame);
    // read carries over between frames, so each journal line is looked at once.
    for (; read < world.journal.lines.size(); ++read) {
      const std::string& line = world.journal.lines[read];
      // rfind with position 0 is a prefix test: lines starting with "time" pass, while "lost" must
      // match in full.
      if (line.rfind("time", 0) != 0 && line != "lost") continue;
      // The conversion truncates, so the small addition keeps a summed time such as 1.9999999 in
      // second 2 rather than second 1.
      int at = int(world.scene.time().time - start + 1e-6);
      seen.push_back(std::to_string(at) + " " + line);
    }
  }
  // The weight falls on the unprotected figure, so the popup at 5 s is the defeat.
  EXPECT_EQ(seen, (std::vector<std::string>{"1 time 3", "2 time 2", "3 time 1", "4 time 0", "5 lost"}));
  EXPECT_EQ(world.flow->verdict(), GamePlayControll::Verdict::Lost);
  EXPECT_EQ(level()->checkVictoryCalls, 1);
}

TEST_F(FlowTest, ReleaseHappensOncePerAttemptWhicheverCallerComesFirst) {
  Load(2);
  // The line's release first, then the figure dies under the weight and asks again.
  world.Stroke(PlayWorld::Straight({3, 8}, {4.5, 8}, 8));
  ASSERT_TRUE(world.flow->released());
  // Longer than the five-second countdown, so the verdict has been given when the counts are read.
  // One Playlevel call and one verdict show that the request made by the death was ignored.
  world.Run(6.0);
  EXPECT_FALSE(level()->players[0]->Life);
  EXPECT_EQ(level()->playlevelCalls, 1);
  EXPECT_EQ(level()->checkVictoryCalls, 1);
  EXPECT_EQ(world.journal.Count("lost"), 1);
  EXPECT_EQ(world.journal.Count("sound lose"), 1);
}

// No stroke is drawn and CheckVictory is not called here, so the release can only come from the
// level itself, through the figure's death.
TEST_F(FlowTest, DeathBeforeAnyLineStartsTheCountdownAtOnce) {
  Load(1);
  double start = world.scene.time().time;
  while (!world.flow->released() && world.scene.time().time - start < 3) world.Frames(1);
  // Tells a real release from the loop giving up after 3 seconds.
  ASSERT_TRUE(world.flow->released());
  double releasedAt = world.scene.time().time;
  EXPECT_NEAR(releasedAt - start, 0.8, 0.2);  // the spike lands on the head
  while (world.flow->verdict() == GamePlayControll::Verdict::None && world.scene.time().time - releasedAt < 6)
    world.Frames(1);
  EXPECT_EQ(world.flow->verdict(), GamePlayControll::Verdict::Lost);
  // Both times are read after a whole frame, so each may be up to one frame late; the tolerance of
  // two frames covers that.
  EXPECT_NEAR(world.scene.time().time - releasedAt, 5.0, 2 * PlayWorld::kFrame);
}

TEST_F(FlowTest, ALineAcrossThePostsShieldsTheFigureAndWins) {
  Load(2);
  // Finishing the stroke releases the level, so no CheckVictory call is needed.
  world.Stroke(PlayWorld::Straight({-1.9f, -1.2f}, {1.9f, -1.2f}, 40));
  ASSERT_TRUE(world.flow->released());
  world.Run(5.5);
  EXPECT_TRUE(level()->players[0]->Life);
  EXPECT_EQ(world.flow->verdict(), GamePlayControll::Verdict::Won);
  EXPECT_EQ(world.journal.Count("victory true"), 1);
  EXPECT_EQ(world.journal.Count("sound win"), 1);
}

TEST_F(FlowTest, ADeadlyLineKillsTheFigureItFallsOn) {
  // Written before Load so that the load picks it up. The level has no weight or spike, which
  // leaves the drawn line as the only thing that can kill the man. The ground's top is at y = -5 +
  // 1 = -4.
  assets.WriteLevel(2, R"({"format": 1, "root": {"name": "Deadly",
      "components": [{"type": "FixtureLevel", "players": ["man"], "_linedestroy": true}],
      "children": [
        {"name": "Ground", "layer": "Ground", "position": [0, -5], "components": [{"type": "BoxCollider", "size": [11.25, 2]}]},
        {"name": "Man", "id": "man", "prefab": "prefabs/StickMan", "position": [0, -3.05]}]}})");
  Load(2);
  world.Stroke(PlayWorld::Straight({-0.6f, -1.5f}, {0.6f, -1.5f}, 12));  // just above the head
  ASSERT_EQ(world.drawer->lines.size(), 1u);
  // On a level with _linedestroy set, the line itself carries the tag.
  EXPECT_EQ(world.drawer->lines[0]->gameObject()->tag(), "Finish");
  world.Run(5.5);
  EXPECT_FALSE(level()->players[0]->Life);
  EXPECT_EQ(world.flow->verdict(), GamePlayControll::Verdict::Lost);
}

TEST_F(FlowTest, HeldBodiesJoinTheSimulationOnlyAfterPlaylevel) {
  Load(2);
  Body* weight = level()->Rigidlists[0].get();
  ASSERT_NE(weight, nullptr);
  EXPECT_FALSE(weight->simulated());
  world.flow->CheckVictory();
  // The single entry says that Playlevel ran once and that the body was still held while it ran.
  // The next check finds it simulated with no frame in between, so CheckVictory lets the bodies go
  // before it returns.
  EXPECT_EQ(level()->simulatedDuringPlaylevel, std::vector<bool>{false});
  EXPECT_TRUE(weight->simulated());
}

TEST_F(FlowTest, PlayAgainDuringTheCountdownOpensNoPopupForTheOldAttempt) {
  Load(2);
  world.flow->CheckVictory();
  // Stops inside the countdown, with two of its five seconds left.
  world.Run(3.0);
  world.journal.lines.clear();
  world.flow->PlayAgain();
  EXPECT_EQ(world.screens->timeText, "3");
  EXPECT_FALSE(world.flow->released());
  // Far longer than the two seconds the old countdown had left, so a countdown that survived
  // PlayAgain would have written its verdict by now.
  world.Run(8.0);  // nothing releases the new attempt: no verdict at all
  EXPECT_EQ(world.journal.Count("lost"), 0);
  EXPECT_EQ(world.journal.Count("victory true"), 0);
  EXPECT_EQ(world.screens->timeText, "3");
  EXPECT_EQ(world.flow->gameObject()->childCount(), 1u);  // only the new copy
}

// One move between levels. from may lie outside the real levels, such as 0 or 3 when the last is
// 2.
struct MoveCase {
  const char* name;
  int from;
  int expectLevel;  // stored level after the move
  bool comingSoon;
};

// The string in the pair names the controller method to call, and the case holds the numbers
// around it.
class FlowMove : public FlowTest, public ::testing::WithParamInterface<std::pair<std::string, MoveCase>> {};

TEST_P(FlowMove, StoresTheLevelAndLoadsIt) {
  const auto& [op, c] = GetParam();
  world.data->SetLevel(c.from);
  world.flow->LoadLevel();
  world.Frames(1);
  // Any name other than the first two ends in PlayAgain, so a misspelt operation would run the
  // wrong move without an error of its own.
  if (op == "NextLevel")
    world.flow->NextLevel();
  else if (op == "BackLevel")
    world.flow->BackLevel();
  else
    world.flow->PlayAgain();
  world.Frames(1);
  EXPECT_EQ(world.data->Level(), c.expectLevel);
  EXPECT_EQ(world.flow->comingSoonShown(), c.comingSoon);
  EXPECT_EQ(world.comingsoon->activeSelf(), c.comingSoon);
  EXPECT_EQ(world.screens->levelText, c.comingSoon ? "" : "Level " + std::to_string(c.expectLevel));
  // Coming soon leaves no level copy under the controller, while a normal move leaves exactly one
  // because the old copy is gone.
  EXPECT_EQ(world.flow->gameObject()->childCount(), c.comingSoon ? 0u : 1u);
}

// MaxLevel is 2 in these worlds.
INSTANTIATE_TEST_SUITE_P(
    Moves, FlowMove,
    ::testing::Values(
        std::pair<std::string, MoveCase>{"NextLevel", {"NextFromFirst", 1, 2, false}},
        std::pair<std::string, MoveCase>{"NextLevel", {"NextFromLastShowsComingSoon", 2, 3, true}},
        std::pair<std::string, MoveCase>{"NextLevel", {"NextPastTheEndStaysPut", 3, 3, true}},
        std::pair<std::string, MoveCase>{"BackLevel", {"BackFromSecond", 2, 1, false}},
        std::pair<std::string, MoveCase>{"BackLevel", {"BackFromFirstWrapsToLast", 1, 2, false}},
        std::pair<std::string, MoveCase>{"BackLevel", {"BackFromZeroGoesToFirst", 0, 1, false}},
        std::pair<std::string, MoveCase>{"PlayAgain", {"PlayAgainKeepsTheNumber", 2, 2, false}}),
    [](const auto& info) { return std::string(info.param.second.name); });

// No verdict is given here: moving on from level 2 raises the stored maximum to 3 by itself,
// although there is no level 3 to load.
TEST_F(FlowTest, NextPastTheLastLevelRecordsItAsReached) {
  Load(2);
  world.journal.lines.clear();
  world.flow->NextLevel();
  EXPECT_EQ(world.data->MaxLevel(), 3);
  EXPECT_EQ(world.journal.Count("analytics level_3 level=1"), 1);
}

TEST_F(FlowTest, PlayLevelWritesTheNumberFirst) {
  Load(1);
  world.flow->PlayLevel(2);
  EXPECT_EQ(world.data->Level(), 2);
  EXPECT_EQ(world.screens->levelText, "Level 2");
}

// Covers two failures: JSON that breaks off in the middle, and a valid template whose root has no
// level script.
TEST_F(FlowTest, BrokenOrScriptlessTemplatesShowComingSoonAndNothingReleases) {
  for (const char* json :
       {"{ \"format\": 1, \"root\": { \"name\": ", R"({"format": 1, "root": {"name": "NoScript"}})"}) {
    assets.WriteLevel(2, json);
    // Created inside the loop, so each template has to log a reason of its own.
    LogCapture log;
    // Set by hand so that a label left alone can be told from one that was cleared or rewritten.
    world.screens->hintText = "kept";
    world.data->SetLevel(2);
    world.flow->PlayAgain();
    world.Frames(1);
    EXPECT_TRUE(world.flow->comingSoonShown()) << json;
    EXPECT_TRUE(world.comingsoon->activeSelf());
    EXPECT_EQ(world.screens->levelText, "");
    EXPECT_EQ(world.screens->hintText, "kept");  // the hint label keeps its text
    EXPECT_FALSE(log.lines().empty());           // the reason is logged
    // With no level loaded the request must be ignored, leaving the attempt unreleased.
    world.flow->CheckVictory();
    EXPECT_FALSE(world.flow->released());
    EXPECT_EQ(world.flow->gameObject()->childCount(), 0u);
  }
}

TEST_F(FlowTest, AScriptThatOverridesNothingIsJudgedWon) {
  assets.WriteLevel(2, R"({"format": 1, "root": {"name": "Plain", "components": [{"type": "Level"}]}})");
  Load(2);
  world.flow->CheckVictory();
  world.Run(5.2);
  EXPECT_EQ(world.flow->verdict(), GamePlayControll::Verdict::Won);
}

// A win records the next level at the verdict, so closing the game on the victory popup keeps it;
// NEXT afterwards finds it raised and reports nothing again.
TEST_F(FlowTest, AWinRecordsTheNextLevelAtTheVerdictAndNextReportsNothingTwice) {
  assets.WriteLevel(1, R"({"format": 1, "root": {"name": "Plain", "components": [{"type": "Level"}]}})");
  Load(1);
  world.journal.lines.clear();
  world.flow->CheckVictory();
  world.Run(5.2);
  ASSERT_EQ(world.flow->verdict(), GamePlayControll::Verdict::Won);
  EXPECT_EQ(world.data->MaxLevel(), 2);
  EXPECT_EQ(world.data->Level(), 1);  // the level played stays current until NEXT
  // Both reports come once and in this order.
  const std::vector<std::string> reports = {"analytics level_2 level=1", "reporter level_2"};
  std::vector<std::string> seen;
  for (const std::string& line : world.journal.lines)
    if (line.rfind("analytics", 0) == 0 || line.rfind("reporter", 0) == 0) seen.push_back(line);
  EXPECT_EQ(seen, reports);
  // Recorded before the popup opens: a kill during the popup cannot lose it.
  auto at = [&](const std::string& s) {
    return std::find(world.journal.lines.begin(), world.journal.lines.end(), s);
  };
  EXPECT_LT(at("reporter level_2"), at("victory true"));

  world.flow->NextLevel();
  EXPECT_EQ(world.data->Level(), 2);
  // The journal has not been cleared since before the win, so a count of one covers the verdict
  // and the NEXT press together.
  EXPECT_EQ(world.journal.Count("analytics level_2 level=1"), 1);
  EXPECT_EQ(world.journal.Count("reporter level_2"), 1);
}

TEST_F(FlowTest, AWinClosedWithoutNextIsStillUnlockedAfterARelaunch) {
  assets.WriteLevel(1, R"({"format": 1, "root": {"name": "Plain", "components": [{"type": "Level"}]}})");
  Load(1);
  world.flow->CheckVictory();
  world.Run(5.2);
  ASSERT_EQ(world.flow->verdict(), GamePlayControll::Verdict::Won);
  // Quit: the scene and the store go away without NEXT being pressed.
  const std::string path = world.prefs->DatabasePath();
  world.scene.Clear();
  // The new store is built before the assignment destroys the old one, so for a moment both exist
  // on the same path. The path was copied out beforehand because it is needed after the old scene
  // is gone.
  world.prefs = std::make_unique<PreferenceStore>(path);
  EXPECT_EQ(world.prefs->GetInt("MaxLevel", 1), 2);
  EXPECT_EQ(world.prefs->GetInt("Level", 1), 1);
}

TEST_F(FlowTest, ALossRecordsNothing) {
  Load(2);
  world.journal.lines.clear();
  world.flow->CheckVictory();  // the weight falls on the figure
  world.Run(5.2);
  ASSERT_EQ(world.flow->verdict(), GamePlayControll::Verdict::Lost);
  EXPECT_EQ(world.data->MaxLevel(), 2);
  EXPECT_EQ(world.flow->shields(), 0);
  // A loss does not even create the key, which differs from storing a rating of 0.
  EXPECT_FALSE(world.prefs->HasKey("Shields2"));
}

// The rating of each attempt against the hint's 2 units, and the stored best that never goes down.
TEST_F(FlowTest, EachWinIsRatedByItsInkAndTheBestIsKept) {
  assets.WriteLevel(1, R"({"format": 1, "root": {"name": "Plain", "components": [{"type": "Level"}]}})");
  assets.WriteHint(1, {{-1, 6}, {1, 6}});
  struct Attempt {
    float length;
    int shields, best;
  };
  Load(1);
  for (const Attempt& a : {Attempt{3.5f, 2, 2}, Attempt{2.2f, 3, 3}, Attempt{6.0f, 1, 3}}) {
    // Keeps the points about 0.1 apart whatever the length: 3.5 gives 36 points, which is 35 steps
    // of 0.1.
    world.Stroke(PlayWorld::Straight({-3, 2}, {-3 + a.length, 2}, int(a.length * 10) + 1));
    ASSERT_TRUE(world.flow->released());
    world.Run(5.2);
    ASSERT_EQ(world.flow->verdict(), GamePlayControll::Verdict::Won);
    EXPECT_EQ(world.flow->shields(), a.shields) << a.length;
    EXPECT_EQ(world.prefs->GetInt("Shields1", 0), a.best) << a.length;
    // Starts a new attempt so that the next stroke can release the level again; the stored best
    // has to outlast this reload.
    world.flow->PlayAgain();
    world.Frames(1);
  }
}

TEST_F(FlowTest, SecondControllerDestroysItsOwnObject) {
  GameObject* other = world.scene.CreateObject("Other");
  other->AddComponent<GamePlayControll>();
  // The second controller gives way during this frame, and its whole object goes with it, so other
  // must not be used afterwards.
  world.Frames(1);
  EXPECT_EQ(GamePlayControll::instance, world.flow);
  EXPECT_EQ(world.scene.Find("Other"), nullptr);
}

}  // namespace
