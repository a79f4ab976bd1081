// Ways around the game: the pause menu's five choices (game time held while it is open), the
// question before a skip, the victory popup's shields, replay and level list, and the defeat
// popup's hint and skip; on the real main scene with the fixture levels.
#include <gtest/gtest.h>

#include "flow/game_play_controll.h"
#include "flow/hint_controll.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/pause_menu.h"
#include "screens/star_table.h"
#include "screens/victory_panel.h"
#include "screens_test_support.h"

namespace ink::testing {
namespace {

// The tests walk between the game's screens by pressing real buttons, then check which panels are
// shown, whether the play area still holds the same level copy, and what was spent. Start puts a
// level on the play area; a stroke then begins the attempt, and its release starts the countdown
// that leads to the victory or defeat popup. LevelCopy gives the identity to compare: the same
// pointer means the attempt went on, another one that it was replaced, and null that it ended.
// PauseChoice and SkipQuestion run their tables of cases on this same fixture.
class NavigationTest : public ::testing::Test {
 protected:
  void Start(int level, int stars) {
    g.prefs().SetInt("Level", level);
    StarTable::instance->SetStarCount(stars);
    ASSERT_TRUE(g.Tap(paths::kPlay));
  }
  int Stars() { return g.prefs().GetInt("Star", 0); }
  GameObject* LevelCopy() {
    GameObject* area = g.Get(paths::kPlayArea);
    // Walks from the newest child back to index 0; `i-- > 0` tests before it decrements, so the
    // unsigned index is sound for an empty area too. Copies that are inactive or waiting to be
    // destroyed are passed over.
    for (size_t i = area->childCount(); i-- > 0;)
      if (!area->child(i)->IsDestroying() && area->child(i)->activeSelf()) return area->child(i);
    return nullptr;
  }
  // Needs level 2 loaded with no stroke drawn yet. The 60 s limit is on the game clock since boot,
  // not since this call, so two wins in one test share it.
  void WinLevel2() {
    g.Stroke(ShieldStroke());
    while (!g.Shown(paths::kVictory) && g.now() < 60) g.Frame();
    ASSERT_TRUE(g.Shown(paths::kVictory));
  }

  ScreensAssets assets;
  MainGame g;
};

TEST_F(NavigationTest, PauseHoldsTheCountdownUntilResumed) {
  Start(2, 0);
  g.Stroke(ShieldStroke());  // released: the countdown runs
  ASSERT_TRUE(GamePlayControll::instance->released());
  ASSERT_TRUE(g.Tap(paths::kPauseButton));
  ASSERT_TRUE(g.Shown(paths::kPauseMenu));
  const double before = g.now();
  const std::string label = g.Comp<Text>(paths::kTimeText)->text();
  // Counted in frames because Run waits for game time to pass, and that stands still here, so Run
  // would never return.
  g.Frames(600);  // ten real seconds in the menu
  EXPECT_EQ(g.now(), before);
  EXPECT_EQ(g.Comp<Text>(paths::kTimeText)->text(), label);
  EXPECT_FALSE(g.Shown(paths::kVictory));
  ASSERT_TRUE(g.Tap(paths::kPauseResume));
  EXPECT_FALSE(g.Shown(paths::kPauseMenu));
  // Long enough for what is left of the countdown and the verdict after it.
  g.Run(6);
  EXPECT_TRUE(g.Shown(paths::kVictory));  // the attempt went on where it was
}

struct PauseCase {
  const char* name;
  std::string control;
  bool menuStays;      // the menu is still open afterwards (settings opens over it)
  bool sameCopy;       // the level copy on the play area is the one from before
  std::string shown;   // a screen that must be shown afterwards
  std::string hidden;  // and one that must not
};

// Adds one PauseCase per run to the fixture; the rows come from the instantiation below.
class PauseChoice : public NavigationTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseChoice, LeadsWhereItSays) {
  const PauseCase& c = GetParam();
  Start(2, 0);
  GameObject* copy = LevelCopy();
  ASSERT_TRUE(g.Tap(paths::kPauseButton));
  ASSERT_TRUE(g.Tap(c.control));
  g.Frame();
  EXPECT_EQ(g.Shown(paths::kPauseMenu), c.menuStays);
  // Settings opens over the menu, so time must stay held there; the other choices close the menu
  // and must let time run again.
  EXPECT_EQ(g.scene().time().timeScale, c.menuStays ? 0.f : 1.f);
  if (c.sameCopy) {
    EXPECT_EQ(LevelCopy(), copy);
  } else {
    // This covers both outcomes: Replay puts a new copy in place, and Home leaves none, where
    // LevelCopy returns null.
    EXPECT_NE(LevelCopy(), copy);
  }
  // An empty path means the row makes no claim about that screen.
  if (!c.shown.empty()) {
    EXPECT_TRUE(g.Shown(c.shown)) << c.shown;
  }
  if (!c.hidden.empty()) {
    EXPECT_FALSE(g.Shown(c.hidden)) << c.hidden;
  }
}

// The lambda turns each row's name into the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Choices, PauseChoice,
    ::testing::Values(PauseCase{"Resume", paths::kPauseResume, false, true, paths::kGamePanel,
                                paths::kLevelPanel},
                      PauseCase{"Replay", paths::kPauseReplay, false, false, paths::kGamePanel, ""},
                      PauseCase{"Levels", paths::kPauseLevels, false, true, paths::kLevelPanel, ""},
                      PauseCase{"Settings", paths::kPauseSettings, true, true, paths::kSetting, ""},
                      PauseCase{"Home", paths::kPauseHome, false, false, paths::kHome, paths::kGamePanel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, HomeEndsTheAttemptAndPlayStartsItAfresh) {
  Start(2, 0);
  g.Stroke(ShieldStroke());
  ASSERT_TRUE(g.Tap(paths::kPauseButton));
  ASSERT_TRUE(g.Tap(paths::kPauseHome));
  g.Frame();
  EXPECT_EQ(LevelCopy(), nullptr);
  // The resumed attempt above is judged within 6 s, so 8 s would be enough for a countdown that
  // had survived.
  g.Run(8);  // the abandoned countdown never judges
  EXPECT_FALSE(g.Shown(paths::kVictory));
  ASSERT_TRUE(g.Tap(paths::kPlay));
  g.Frame();
  EXPECT_EQ(g.Get(paths::kPlayArea)->childCount(), 1u);  // one copy, not two
  EXPECT_FALSE(GamePlayControll::instance->released());
}

// `expectVideos` also tells the test whether there is a video to finish after the answer.
struct SkipCase {
  const char* name;
  int stars;
  bool yes;
  std::string price;
  int expectLevel, expectStars, expectVideos;
};

class SkipQuestion : public NavigationTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipQuestion, SpendsNothingUntilConfirmed) {
  const SkipCase& c = GetParam();
  Start(1, c.stars);
  ASSERT_TRUE(g.Tap(paths::kSkipButton));
  ASSERT_TRUE(g.Shown(paths::kSkipConfirm));
  // The question names its price from the balance: a star while there is one, otherwise a video.
  EXPECT_EQ(g.Comp<Text>(paths::kSkipPrice)->text(), c.price);
  EXPECT_EQ(Stars(), c.stars);
  EXPECT_EQ(g.fakes().ads.rewardedVideosShown, 0);
  ASSERT_TRUE(g.Tap(c.yes ? paths::kSkipYes : paths::kSkipNo));
  // The skip paid by video goes through only when the video ends, so this precedes the checks on
  // level and balance.
  if (c.expectVideos) {
    ASSERT_TRUE(g.fakes().ads.FinishRewardedVideo(true));
  }
  EXPECT_FALSE(g.Shown(paths::kSkipConfirm));
  EXPECT_EQ(g.prefs().GetInt("Level", 0), c.expectLevel);
  EXPECT_EQ(Stars(), c.expectStars);
  EXPECT_EQ(g.fakes().ads.rewardedVideosShown, c.expectVideos);
}

// From level 1 with 2 stars, yes leads to level 2 with 1 star left, and no keeps level 1 and both
// stars. With 0 stars, yes costs one video instead and the balance stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, SkipQuestion,
    ::testing::Values(SkipCase{"YesWithAStar", 2, true, "It costs 1 star.", 2, 1, 0},
                      SkipCase{"NoWithAStar", 2, false, "It costs 1 star.", 1, 2, 0},
                      SkipCase{"YesWithAVideo", 0, true, "You will watch a short video.", 2, 0, 1},
                      SkipCase{"NoWithAVideo", 0, false, "You will watch a short video.", 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, VictoryShowsTheAttemptsShieldsAndOffersReplayAndTheLevelList) {
  Start(2, 0);
  WinLevel2();
  const int shields = GamePlayControll::instance->shields();
  // At least one shield is needed, or the counts of full pictures and sounds below would pass on
  // nothing.
  ASSERT_GE(shields, 1);
  g.Run(3);  // the entrance and the shields flying in
  GameObject* row = g.Get(paths::kVictoryShields);
  // The row holds three pictures whatever the score; the sprite tells earned from missed.
  ASSERT_EQ(row->childCount(), 3u);
  int full = 0;
  for (size_t i = 0; i < 3; ++i) {
    const Image* image = row->child(i)->GetComponent<Image>();
    full += image->sprite() == "ui/shield_full.svg";
    EXPECT_NEAR(row->child(i)->transform().localScale().x, 1, 1e-3);
  }
  EXPECT_EQ(full, shields);
  // This is the level's first win in a fresh run, so the stored result equals this attempt's.
  EXPECT_EQ(g.prefs().GetInt("Shields2", 0), shields);
  // The whole log can be searched, as this is the run's only victory so far: one "shield" sound is
  // played per earned shield.
  int clinks = 0;
  for (const auto& e : g.audio().events())
    clinks += e.kind == RecordingAudioBackend::Kind::Play && e.clip == "shield";
  EXPECT_EQ(clinks, shields);

  GameObject* won = LevelCopy();
  ASSERT_TRUE(g.Tap(paths::kVictoryReplay));
  g.Frame();
  EXPECT_FALSE(g.Shown(paths::kVictory));
  EXPECT_NE(LevelCopy(), won);
  EXPECT_EQ(g.prefs().GetInt("Level", 0), 2);

  WinLevel2();
  g.Run(2);
  ASSERT_TRUE(g.Tap(paths::kVictoryLevels));
  EXPECT_FALSE(g.Shown(paths::kVictory));
  EXPECT_TRUE(g.Shown(paths::kLevelPanel));
}

TEST_F(NavigationTest, DefeatOffersTheHintForAFreshAttemptAndAskedSkip) {
  // Two stars pay for exactly the two purchases below: the hint leaves 1 and the skip leaves 0.
  Start(2, 2);
  g.Stroke(MissStroke());
  while (!g.Shown(paths::kLost) && g.now() < 60) g.Frame();
  ASSERT_TRUE(g.Shown(paths::kLost));
  GameObject* lost = LevelCopy();
  ASSERT_TRUE(g.Tap(paths::kLostHint));
  g.Frame();
  EXPECT_FALSE(g.Shown(paths::kLost));
  EXPECT_NE(LevelCopy(), lost);
  // The hint comes with a reloaded level on which no stroke has been released, so the player can
  // draw again.
  EXPECT_FALSE(GamePlayControll::instance->released());
  EXPECT_EQ(HintControll::instance->shownCount(), 1);
  EXPECT_EQ(Stars(), 1);

  // A second defeat is needed to reach the popup's skip button. The limit rises to 120 s because
  // the clock still counts from boot.
  g.Stroke(MissStroke());
  while (!g.Shown(paths::kLost) && g.now() < 120) g.Frame();
  ASSERT_TRUE(g.Tap(paths::kLostSkip));
  ASSERT_TRUE(g.Shown(paths::kSkipConfirm));
  // Opening the question changes nothing; the level moves from 2 to 3 only after the yes below.
  EXPECT_EQ(g.prefs().GetInt("Level", 0), 2);
  ASSERT_TRUE(g.Tap(paths::kSkipYes));
  g.Frame();
  EXPECT_EQ(g.prefs().GetInt("Level", 0), 3);
  EXPECT_EQ(Stars(), 0);
  EXPECT_FALSE(g.Shown(paths::kLost));
}

}  // namespace
}  // namespace ink::testing
