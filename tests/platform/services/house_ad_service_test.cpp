// House adverts: readiness timing, the close rules and continuations that run exactly once.
#include "platform/services/house_ad_service.h"

#include <gtest/gtest.h>

#include "platform/prefs/preference_store.h"
#include "support/temp_dir.h"

using ink::HouseAdOverlay;
using ink::HouseAdService;
using ink::PreferenceStore;

namespace {

// Advance ticks in steps of this size, so a time in these tests is exact to about 17 ms. The
// checks stay a tenth of a second away from each limit to leave room for that.
constexpr float kFrame = 1.0f / 60.0f;

// Advances the service frame by frame on a virtual clock.
void Advance(HouseAdService& ads, float seconds) {
  // Rounding to the nearest count keeps a float quotient just under a whole number from losing a
  // frame: 3.1 s gives 186 ticks, 0.2 s gives 12, and 0 s gives none.
  for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i) ads.Tick(kFrame);
}

// Members are destroyed in reverse order, so the service goes before the store it was given, and
// the store before the folder that holds its file.
struct Fixture : ::testing::Test {
  ink::testing::TempDir dir;
  PreferenceStore prefs{dir / "prefs.db"};
  HouseAdService ads{prefs};

  // A failed ASSERT leaves only this helper, not the test that called it, so the test's own checks
  // still run afterwards.
  void Ready() {
    ads.Initialize();
    Advance(ads, 3.1f);
    ASSERT_TRUE(ads.IsInterstitialReady());
    ASSERT_TRUE(ads.IsRewardedVideoReady());
  }
};

using HouseAds = Fixture;

}  // namespace

TEST_F(HouseAds, BothKindsBecomeReadyThreeSecondsAfterInitialisation) {
  // Ten seconds is far beyond the loading time, so a service that counted from its construction
  // would be ready here.
  Advance(ads, 10);
  EXPECT_FALSE(ads.IsInterstitialReady()) << "nothing loads before Initialize";
  ads.Initialize();
  Advance(ads, 2.9f);
  EXPECT_FALSE(ads.IsInterstitialReady());
  EXPECT_FALSE(ads.IsRewardedVideoReady());
  Advance(ads, 0.2f);
  EXPECT_TRUE(ads.IsInterstitialReady());
  EXPECT_TRUE(ads.IsRewardedVideoReady());
}

TEST_F(HouseAds, EachShowReloadsItsKindForThreeSeconds) {
  Ready();
  int closed = 0;
  ads.ShowInterstitial([&] { ++closed; });
  EXPECT_FALSE(ads.IsInterstitialReady());
  EXPECT_FALSE(ads.IsRewardedVideoReady()) << "nothing else shows while an overlay is up";
  // Long enough for the close control to appear. The reload counts from the show and not from the
  // close, so this time is part of its 3 s.
  Advance(ads, 1.1f);
  ASSERT_TRUE(ads.Close());
  EXPECT_TRUE(ads.IsRewardedVideoReady()) << "the other kind stayed loaded";
  EXPECT_FALSE(ads.IsInterstitialReady());
  Advance(ads, 1.8f);  // 2.9 s after the show
  EXPECT_FALSE(ads.IsInterstitialReady());
  Advance(ads, 0.2f);
  EXPECT_TRUE(ads.IsInterstitialReady());
  EXPECT_EQ(closed, 1);
}

TEST_F(HouseAds, InterstitialCloseControlAppearsAfterOneSecond) {
  Ready();
  int closed = 0;
  ads.ShowInterstitial([&] { ++closed; });
  EXPECT_EQ(ads.Overlay().kind, HouseAdOverlay::Kind::Interstitial);
  EXPECT_FALSE(ads.Overlay().closeVisible);
  Advance(ads, 0.9f);
  EXPECT_FALSE(ads.Close()) << "no close control yet";
  // After 54 ticks 0.1 s is left. The tolerance of 0.02 s is a little more than one frame.
  EXPECT_NEAR(ads.Overlay().secondsUntilClose, 0.1f, 0.02f);
  Advance(ads, 0.2f);
  EXPECT_TRUE(ads.Overlay().closeVisible);
  EXPECT_EQ(closed, 0) << "the continuation waits for the close";
  EXPECT_TRUE(ads.Close());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ads.Overlay().kind, HouseAdOverlay::Kind::None);
  // With no overlay up, Close reports false and must not run the finished continuation a second
  // time.
  EXPECT_FALSE(ads.Close());
  EXPECT_EQ(closed, 1);
}

TEST_F(HouseAds, RewardedVideoGrantsTheRewardOnlyAfterItsCountdown) {
  const struct {
    // The values 4.9 and 5.1 bracket the 5 s countdown. The 30 s case shows that an earned reward
    // is not delivered by itself: the overlay waits for Close however long that takes.
    float closeAfter;
    bool reward;
  } cases[] = {{0.0f, false}, {2.0f, false}, {4.9f, false}, {5.1f, true}, {30.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closeAfter);
    // A service of its own keeps the overlay and the reload of one case out of the next.
    HouseAdService fresh(prefs);
    fresh.Initialize();
    Advance(fresh, 3.1f);
    int calls = 0;
    // Starting from the opposite of the expected value means the last check can only pass if the
    // continuation wrote the result.
    bool reward = !c.reward;
    fresh.ShowRewardedVideo([&](bool granted) {
      ++calls;
      reward = granted;
    });
    EXPECT_TRUE(fresh.Overlay().closeVisible) << "a rewarded video can always be closed";
    Advance(fresh, c.closeAfter);
    EXPECT_EQ(fresh.Overlay().rewardEarned, c.reward);
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(fresh.Close());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reward, c.reward);
  }
}

TEST_F(HouseAds, ShowWhenNotReadyRunsTheContinuationOnceAtOnce) {
  // Not initialised, still loading, and busy with another overlay: each refuses the same way.
  int closed = 0, finished = 0;
  // Starts as true so that the false checked below must come from a refused request.
  bool reward = true;
  // Each call makes one request of either kind, so both counters go up by one per round if every
  // refusal runs its continuation before returning.
  auto askBoth = [&] {
    ads.ShowInterstitial([&] { ++closed; });
    ads.ShowRewardedVideo([&](bool r) {
      ++finished;
      reward = r;
    });
  };
  askBoth();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(reward);

  ads.Initialize();
  Advance(ads, 1);
  askBoth();
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(finished, 2);

  // Together with the second before it this makes 3.1 s since Initialize, so the interstitial can
  // now be shown.
  Advance(ads, 2.1f);
  int shownClosed = 0;
  // The advert that is really shown gets its own counter, which keeps its continuation apart from
  // those of the refused requests.
  ads.ShowInterstitial([&] { ++shownClosed; });
  askBoth();  // an interstitial is on screen
  EXPECT_EQ(closed, 3);
  EXPECT_EQ(finished, 3);
  EXPECT_FALSE(reward);
  Advance(ads, 1.1f);
  ads.Close();
  // A further minute would bring out any continuation that had been kept back to run later.
  Advance(ads, 60);
  EXPECT_EQ(shownClosed, 1);
  EXPECT_EQ(closed, 3);
  EXPECT_EQ(finished, 3);
}

TEST_F(HouseAds, ContinuationMayAskForTheNextAdvertAtOnce) {
  Ready();
  int second = 0;
  // The outer continuation runs inside Close and calls back into the service. Only 1.1 s of the 3
  // s reload have passed by then, so the inner request is refused and counted before Close
  // returns.
  ads.ShowInterstitial([&] { ads.ShowInterstitial([&] { ++second; }); });
  Advance(ads, 1.1f);
  ads.Close();
  EXPECT_EQ(second, 1) << "the reload has not finished, so the nested request runs its continuation";
  EXPECT_EQ(ads.Overlay().kind, HouseAdOverlay::Kind::None);
}

TEST_F(HouseAds, ConsentDecisionIsKeptInThePreferenceStore) {
  EXPECT_FALSE(ads.HasConsentDecision());
  ads.SetConsent(false);
  EXPECT_TRUE(ads.HasConsentDecision());
  EXPECT_FALSE(ads.HasConsent());
  // The default of -1 tells a missing key from a stored refusal, which is 0. Without that
  // difference a player who said no would look like one who was never asked.
  EXPECT_EQ(prefs.GetInt(HouseAdService::kConsentKey, -1), 0);
  ads.SetConsent(true);
  // The first store is still open and was not told to save, so the new value must already have
  // reached the file when SetConsent returned.
  PreferenceStore reopened(dir / "prefs.db");
  HouseAdService later(reopened);
  EXPECT_TRUE(later.HasConsentDecision());
  EXPECT_TRUE(later.HasConsent());
}

TEST_F(HouseAds, BannerAskedForBeforeStartUpAppearsOnceInitialised) {
  ads.ShowBanner(ink::BannerPosition::Bottom, ink::BannerSize::Standard);
  EXPECT_FALSE(ads.IsBannerShown());
  ads.Initialize();
  // No Tick has run since Initialize: unlike the other two kinds, the banner does not wait for the
  // 3 s of loading.
  EXPECT_TRUE(ads.IsBannerShown());
  EXPECT_TRUE(ads.Overlay().banner);
  EXPECT_EQ(ads.Overlay().bannerPosition, ink::BannerPosition::Bottom);
  ads.HideBanner();
  EXPECT_FALSE(ads.IsBannerShown());
}
