// The in-game panel's four controls and its prices: a star while the balance lasts, a rewarded
// video after, with the price icons following the balance.
#include <gtest/gtest.h>

#include "flow/game_play_controll.h"
#include "flow/hint_controll.h"
#include "platform/ui/image.h"
#include "screens/game_play_panel.h"
#include "screens/star_table.h"
#include "screens_test_support.h"

namespace ink::testing {
namespace {

// These tests boot the whole game, press the real buttons of the in-game panel and read the
// outcome from preferences, icon sprites, hint copies and the records of the fake services. Start
// comes first in each test, because it fixes the level and the balance that decide how a press is
// paid. With stars left, a hint or skip takes one and shows no video. With none left it opens a
// rewarded video, and the test decides when that ends by calling FinishRewardedVideo.
class InGamePanelTest : public ::testing::Test {
 protected:
  // Starts level `level` with `stars` in the balance, as the home screen's play control does.
  void Start(int level, int stars) {
    g.prefs().SetInt("Level", level);
    StarTable::instance->SetStarCount(stars);
    ASSERT_TRUE(g.Tap(paths::kPlay));
  }
  std::string Icon(const std::string& button) {
    GameObject* b = g.Get(button);
    Image* image = b && b->childCount() ? b->child(0)->GetComponent<Image>() : nullptr;
    return image ? image->sprite() : "<none>";
  }
  int Stars() { return g.prefs().GetInt("Star", 0); }
  int Hints() { return HintControll::instance->shownCount(); }

  // Declared before `g` on purpose: members are built in order, so the game boots on the fixture
  // assets, and destroyed in reverse, so it is gone before the real folder is restored.
  ScreensAssets assets;
  MainGame g;
};

TEST_F(InGamePanelTest, HintPaidWithTheLastStarSwitchesBothIconsToTheVideo) {
  Start(2, 1);
  EXPECT_EQ(Icon(paths::kHintButton), "ui/star.svg");
  EXPECT_EQ(Icon(paths::kSkipButton), "ui/star.svg");
  ASSERT_TRUE(g.Tap(paths::kHintButton));
  EXPECT_EQ(Stars(), 0);
  EXPECT_EQ(Hints(), 1);
  EXPECT_EQ(Icon(paths::kHintButton), "ui/video.svg");
  EXPECT_EQ(Icon(paths::kSkipButton), "ui/video.svg");
  // A hint paid with a star touches neither the ads nor the reward event.
  EXPECT_EQ(g.fakes().ads.rewardedVideosShown, 0);
  EXPECT_EQ(g.fakes().analytics.CountLogged("show_hint_reward"), 0);
}

TEST_F(InGamePanelTest, TwoHintPressesWithTwoStarsCostTwoAndShowTwoCopies) {
  Start(2, 2);
  ASSERT_TRUE(g.Tap(paths::kHintButton));
  ASSERT_TRUE(g.Tap(paths::kHintButton));
  EXPECT_EQ(Stars(), 0);
  EXPECT_EQ(Hints(), 2);
}

TEST_F(InGamePanelTest, HintWithoutStarsIsPaidWithAWatchedVideo) {
  Start(2, 0);
  ASSERT_TRUE(g.Tap(paths::kHintButton));
  // The press has only opened the video; payment is settled when it finishes.
  ASSERT_EQ(g.fakes().ads.OpenRewardedVideos(), 1u);
  EXPECT_EQ(Hints(), 0);  // nothing until the video ends
  ASSERT_TRUE(g.fakes().ads.FinishRewardedVideo(true));
  EXPECT_EQ(Hints(), 1);
  EXPECT_EQ(Stars(), 0);
  EXPECT_EQ(g.fakes().analytics.logged.back(), (LoggedEvent{"show_hint_reward", "Button", 1}));
  EXPECT_EQ(g.fakes().analytics.CountReported("show_hint_reward"), 1);
  EXPECT_EQ(Icon(paths::kHintButton), "ui/video.svg");
}

TEST_F(InGamePanelTest, NoVideoReadyLeavesHintLevelAndBalanceAlone) {
  Start(2, 0);
  // With an empty balance and no video to show, neither the hint nor the confirmed skip can be
  // paid for.
  g.fakes().ads.rewardedReady = false;
  ASSERT_TRUE(g.Tap(paths::kHintButton));
  ASSERT_TRUE(g.Tap(paths::kSkipButton));
  ASSERT_TRUE(g.Tap(paths::kSkipYes));
  EXPECT_EQ(Hints(), 0);
  EXPECT_EQ(Stars(), 0);
  EXPECT_EQ(g.prefs().GetInt("Level", 0), 2);
  EXPECT_EQ(g.fakes().analytics.CountLogged("show_hint_reward"), 0);
}

TEST_F(InGamePanelTest, SkipWithAVideoLogsTheLevelTheSkipLedTo) {
  Start(1, 0);
  ASSERT_TRUE(g.Tap(paths::kSkipButton));
  ASSERT_TRUE(g.Tap(paths::kSkipYes));
  ASSERT_TRUE(g.fakes().ads.FinishRewardedVideo(false));  // the reward counts whatever the service says
  EXPECT_EQ(g.prefs().GetInt("Level", 0), 2);
  // The newest copy is the last child; the copy it replaces may still be listed before it.
  EXPECT_EQ(g.Get(paths::kPlayArea)->child(g.Get(paths::kPlayArea)->childCount() - 1)->name(), "Level2");
  // The event carries the level reached, not the one left: skipping level 1 logs "SkipLevel_2".
  EXPECT_EQ(g.fakes().analytics.CountLogged("SkipLevel_2"), 1);
  EXPECT_EQ(g.fakes().analytics.logged.back(), (LoggedEvent{"SkipLevel_2", "skiplevel", 1}));
  EXPECT_EQ(g.fakes().analytics.reported.back(), "SkipLevel_2");
  EXPECT_EQ(Stars(), 0);
}

TEST_F(InGamePanelTest, SkipWithAStarLogsNoSkipEvent) {
  Start(1, 3);
  ASSERT_TRUE(g.Tap(paths::kSkipButton));
  ASSERT_TRUE(g.Tap(paths::kSkipYes));
  EXPECT_EQ(g.prefs().GetInt("Level", 0), 2);
  EXPECT_EQ(Stars(), 2);
  EXPECT_EQ(g.fakes().analytics.CountLogged("SkipLevel_2"), 0);
  EXPECT_EQ(g.fakes().ads.rewardedVideosShown, 0);
}

TEST_F(InGamePanelTest, ReplayReloadsTheLevelForFreeAndMarksItForTenSeconds) {
  Start(2, 1);
  GameObject* first = g.Get(paths::kPlayArea)->child(0);
  ASSERT_TRUE(g.Tap(paths::kReplayButton));
  ASSERT_EQ(g.Get(paths::kPlayArea)->childCount(), 1u);
  // Only the addresses are compared, since `first` may already be destroyed.
  EXPECT_NE(g.Get(paths::kPlayArea)->child(0), first);
  EXPECT_EQ(Stars(), 1);
  EXPECT_TRUE(GamePlayPanel::instance->replayMarked());
  // Checks after about 9.5 s and 10.5 s bracket the ten-second mark with half a second to spare on
  // either side.
  g.Run(9.5);
  EXPECT_TRUE(GamePlayPanel::instance->replayMarked());
  g.Run(1);
  EXPECT_FALSE(GamePlayPanel::instance->replayMarked());
}

TEST_F(InGamePanelTest, LevelsControlOpensTheListOverThePanel) {
  Start(2, 0);
  ASSERT_TRUE(g.Tap(paths::kLevelsButton));
  EXPECT_TRUE(g.Shown(paths::kLevelPanel));
  EXPECT_TRUE(g.Shown(paths::kGamePanel));
}

}  // namespace
}  // namespace ink::testing
