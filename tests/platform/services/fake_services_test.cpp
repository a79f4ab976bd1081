// The fakes keep the timing contract of the real services: completions through the main-thread
// queue, continuations exactly once.
#include "platform/services/fakes/fake_services.h"

#include <gtest/gtest.h>

using ink::FakeServices;
using ink::FetchStatus;

// Checks that the fake remote config, advert and review services can be driven step by step and
// run each continuation once. Config and review callbacks wait in the shared main queue until
// Drain plays the next frame. Advert callbacks run directly, inside a refused show call or inside
// the call that ends the advert.
TEST(FakeRemoteConfig, ScriptedFetchCompletesInAFrameOfTheTestsChoosing) {
  FakeServices fakes;
  auto& config = fakes.remoteConfig;
  // Keeps the fetch pending across a drain until CompleteFetch queues its completion.
  config.autoComplete = false;
  config.ScriptFetch(FetchStatus::Success, {{"timead", 25}});
  int done = 0;
  config.Fetch(0, [&] { ++done; });
  fakes.mainQueue.Drain();
  EXPECT_EQ(done, 0);
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Pending);
  ASSERT_TRUE(config.CompleteFetch());
  EXPECT_EQ(done, 0) << "the completion belongs to the next frame";
  fakes.mainQueue.Drain();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Success);
  // Fetched values stay invisible until Activate puts them to use.
  EXPECT_FALSE(config.HasValue("timead"));
  config.Activate();
  EXPECT_DOUBLE_EQ(config.GetDouble("timead"), 25);

  config.ScriptFetch(FetchStatus::Failure, {{"timead", 99}});
  config.autoComplete = true;
  config.Fetch(0, [&] { ++done; });
  fakes.mainQueue.Drain();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Failure);
  config.Activate();
  EXPECT_DOUBLE_EQ(config.GetDouble("timead"), 25) << "a failed fetch brings no values";
  EXPECT_EQ(config.fetchCalls, (std::vector<double>{0, 0}));
}

TEST(FakeAdService, ContinuationsRunOnceWhetherShownOrRefused) {
  FakeServices fakes;
  auto& ads = fakes.ads;
  int closed = 0;
  std::vector<bool> rewards;
  ads.interstitialReady = false;
  ads.rewardedReady = false;
  ads.ShowInterstitial([&] { ++closed; });
  ads.ShowRewardedVideo([&](bool r) { rewards.push_back(r); });
  // A refused show runs its continuation before returning, and the video reports no reward.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(rewards, (std::vector<bool>{false}));

  ads.interstitialReady = ads.rewardedReady = true;
  ads.ShowInterstitial([&] { ++closed; });
  ads.ShowRewardedVideo([&](bool r) { rewards.push_back(r); });
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(ads.CloseInterstitial());
  // Nothing is open any more, so the second close is refused and the count stays at 2. The same
  // holds for finishing the video twice.
  EXPECT_FALSE(ads.CloseInterstitial());
  EXPECT_TRUE(ads.FinishRewardedVideo(false));
  EXPECT_FALSE(ads.FinishRewardedVideo(true));
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(rewards, (std::vector<bool>{false, false}));
  // The refused requests do not count as shown.
  EXPECT_EQ(ads.interstitialsShown, 1);
  EXPECT_EQ(ads.rewardedVideosShown, 1);
}

TEST(FakeReviewService, LaunchWithoutAPreparedReviewFails) {
  FakeServices fakes;
  ink::ReviewHandle handle;
  fakes.review.RequestReview([&](const ink::ReviewRequestResult& r) { handle = r.handle; });
  fakes.mainQueue.Drain();
  ASSERT_TRUE(handle.valid());
  std::vector<bool> launches;
  fakes.review.LaunchReview(handle, [&](bool ok) { launches.push_back(ok); });
  fakes.review.LaunchReview({}, [&](bool ok) { launches.push_back(ok); });
  fakes.mainQueue.Drain();
  // The prepared handle succeeds, the empty one fails, and the answers arrive in call order.
  EXPECT_EQ(launches, (std::vector<bool>{true, false}));
}
