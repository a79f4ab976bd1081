// The star balance on its counter and the store popup that earns a star per rewarded video.
#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/star_table.h"
#include "screens_test_support.h"

namespace ink::testing {
namespace {

// Plays the star balance through taps on a running MainGame and reads it back from the counter's
// text, the stored "Star" key and the icon on the hint button. The tests that earn stars open the
// store from the star counter, start a rewarded video with kAddStar and end it by hand through the
// fake ad service. The reward arrives only inside FinishRewardedVideo, so the state can be checked
// on both sides of it.
class StarsStoreTest : public ::testing::Test {
 protected:
  std::string Counter(MainGame& g) { return g.Comp<Text>(paths::kStarValue)->text(); }
  // The icon is the image on the button's first child: the video picture while the balance is
  // empty, the star once there is one to spend.
  std::string HintIcon(MainGame& g) {
    return g.Get(paths::kHintButton)->child(0)->GetComponent<Image>()->sprite();
  }
  ScreensAssets assets;
};

TEST_F(StarsStoreTest, FreshInstallShowsNoStarsAndVideoPrices) {
  MainGame g;
  EXPECT_EQ(Counter(g), "0");
  EXPECT_EQ(StarTable::instance->StarCount(), 0);
  // The zero shown is a default; displaying it must not write the key.
  EXPECT_FALSE(g.prefs().HasKey("Star"));
  ASSERT_TRUE(g.Tap(paths::kPlay));
  g.Frame();
  EXPECT_EQ(HintIcon(g), "ui/video.svg");
}

TEST_F(StarsStoreTest, EachWatchedVideoEarnsOneStarAndTheIconsFollowAtOnce) {
  MainGame g;
  ASSERT_TRUE(g.Tap(paths::kPlay));
  ASSERT_TRUE(g.Tap(paths::kStarCounter));
  ASSERT_TRUE(g.Shown(paths::kStore));

  ASSERT_TRUE(g.Tap(paths::kAddStar));
  EXPECT_EQ(Counter(g), "0");  // not before the video ends
  ASSERT_TRUE(g.fakes().ads.FinishRewardedVideo(true));
  EXPECT_EQ(Counter(g), "1");
  EXPECT_EQ(HintIcon(g), "ui/star.svg");
  EXPECT_TRUE(g.Shown(paths::kStore));  // open for the next one

  ASSERT_TRUE(g.Tap(paths::kAddStar));
  ASSERT_TRUE(g.fakes().ads.FinishRewardedVideo(true));
  EXPECT_EQ(g.prefs().GetInt("Star", 0), 2);
  EXPECT_EQ(Counter(g), "2");

  ASSERT_TRUE(g.Tap(paths::kStoreClose));
  EXPECT_FALSE(g.Shown(paths::kStore));
}

TEST_F(StarsStoreTest, AFullBalanceStaysFullRatherThanWrapping) {
  MainGame g;
  // This is the largest 32-bit signed int, so adding the earned star would overflow; the balance
  // has to stay put instead.
  StarTable::instance->SetStarCount(2147483647);
  ASSERT_TRUE(g.Tap(paths::kPlay));
  ASSERT_TRUE(g.Tap(paths::kStarCounter));
  ASSERT_TRUE(g.Tap(paths::kAddStar));
  ASSERT_TRUE(g.fakes().ads.FinishRewardedVideo(true));
  EXPECT_EQ(g.prefs().GetInt("Star", 0), 2147483647);
  EXPECT_EQ(Counter(g), "2147483647");
}

TEST_F(StarsStoreTest, RefusedVideoEarnsNothingAndALateRewardStillCounts) {
  MainGame g;
  ASSERT_TRUE(g.Tap(paths::kStarCounter));
  // With no video ready the tap itself still works, but the balance stays at 0.
  g.fakes().ads.rewardedReady = false;
  ASSERT_TRUE(g.Tap(paths::kAddStar));
  EXPECT_EQ(g.prefs().GetInt("Star", 0), 0);

  g.fakes().ads.rewardedReady = true;
  ASSERT_TRUE(g.Tap(paths::kAddStar));
  // The store closes while the video is still open, so the reward must not depend on the popup: 0
  // + 1 gives "1".
  ASSERT_TRUE(g.Tap(paths::kStoreClose));
  ASSERT_TRUE(g.fakes().ads.FinishRewardedVideo(true));
  EXPECT_EQ(Counter(g), "1");
}

TEST_F(StarsStoreTest, TheBalanceSurvivesARestart) {
  MainGame g;
  ASSERT_TRUE(g.Tap(paths::kStarCounter));
  ASSERT_TRUE(g.Tap(paths::kAddStar));
  ASSERT_TRUE(g.fakes().ads.FinishRewardedVideo(true));
  g.Restart();
  EXPECT_EQ(Counter(g), "1");
  ASSERT_TRUE(g.Tap(paths::kPlay));
  g.Frame();  // the in-game panel's first frame draws its prices
  EXPECT_EQ(HintIcon(g), "ui/star.svg");
}

}  // namespace
}  // namespace ink::testing
