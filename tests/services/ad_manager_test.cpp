// Ad pacing: start-up, the interstitial rule with its cool-down (20 s, then the remote value),
// rewarded videos, the banner, the dead counter and the singleton rule.
#include "services/ad_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "flow/datacontroll.h"
#include "services/fb_config.h"
#include "services_test_support.h"

using namespace ink;
using namespace ink::testing;

namespace {

// Runs AdManager against fake ad, analytics and remote-config services in a ServicesWorld whose
// game time the tests move forward themselves. A test usually sets the fakes' flags and the stored
// level, calls Boot, makes a request and then closes or finishes the advert by hand. Results are
// read from the calls the fakes recorded, the captured log and counters inside the continuations.
// The parameterised suites build on the same fixture and keep their scenarios in tables.
class AdManagerTest : public ::testing::Test {
 protected:
  ServicesWorld w;
  // Both references point into w, so w has to be declared first: members are initialised in
  // declaration order.
  FakeAdService& service = w.fakes.ads;
  FakeAnalytics& analytics = w.fakes.analytics;
  Datacontroll* data = w.Add<Datacontroll>("Data");
  // Null until Boot runs; tests that need other components or flags in place set them up before
  // that call.
  AdManager* ads = nullptr;

  // Creates the manager and runs its first frame.
  void Boot(bool testAds = false) {
    ads = w.Add<AdManager>("AdManager");
    // Set between creation and the first frame because start-up depends on it: in test mode no
    // banner is requested.
    ads->testAds = testAds;
    w.Frame();
  }
  void SetLevel(int n) { w.prefs->SetInt(Datacontroll::kLevelKey, n); }
  int ServiceCalls(const std::string& name) const {
    return int(std::count(service.calls.begin(), service.calls.end(), name));
  }
};

// The expected calls are compared as a whole list, so a missing, extra or reordered call fails the
// case.
struct StartUpCase {
  const char* name;
  bool consentStored;
  bool bannerAlreadyShown;
  bool testAds;
  std::vector<std::string> expectCalls;
};

// The fixture is not itself parameterised, so each table-driven suite adds WithParamInterface and
// keeps the shared helpers.
class AdStartUp : public AdManagerTest, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(AdStartUp, RecordsNoConsentUnlessDecidedInitialisesAndAsksForTheBanner) {
  const StartUpCase& c = GetParam();
  service.consentStored = c.consentStored;
  service.consent = c.consentStored;  // a stored decision that consent was given
  service.bannerShown = c.bannerAlreadyShown;

  Boot(c.testAds);

  EXPECT_EQ(service.calls, c.expectCalls);
  EXPECT_TRUE(service.initialized);
  EXPECT_TRUE(service.consentStored);
  // On a first run false is stored and false expected; with an earlier decision the true set above
  // has to survive start-up.
  EXPECT_EQ(service.consent, c.consentStored) << "only ever stores false, never overwrites a decision";
  EXPECT_EQ(service.bannerPosition, BannerPosition::Bottom);
  EXPECT_TRUE(service.earlyCloseRewarded) << "an early close is rewarded, and the advert must say so";
  EXPECT_EQ(AdManager::instance, ads);
}

// The last argument turns the case name into the test name, so names must be unique and contain
// only characters googletest accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdStartUp,
    ::testing::Values(StartUpCase{"FirstRun",
                                  false,
                                  false,
                                  false,
                                  {"SetConsent", "Initialize", "SetEarlyCloseRewarded", "ShowBanner"}},
                      StartUpCase{"ConsentDecidedBefore",
                                  true,
                                  false,
                                  false,
                                  {"Initialize", "SetEarlyCloseRewarded", "ShowBanner"}},
                      StartUpCase{"BannerAlreadyOnScreen",
                                  false,
                                  true,
                                  false,
                                  {"SetConsent", "Initialize", "SetEarlyCloseRewarded"}},
                      StartUpCase{"TestModeAsksForNoBanner",
                                  false,
                                  false,
                                  true,
                                  {"SetConsent", "Initialize", "SetEarlyCloseRewarded"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One interstitial request: when it is made (game time) and whether it must show an advert.
struct Request {
  // Absolute game time, not a gap between requests, so the entries of a case must be in ascending
  // order.
  double at;
  bool shows;
};
struct PacingCase {
  const char* name;
  bool testAds;
  bool ready;
  int level;
  std::vector<Request> requests;
};

class InterstitialPacing : public AdManagerTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(InterstitialPacing, ShowsOnlyWhenDueAndRunsEveryContinuationExactlyOnce) {
  const PacingCase& c = GetParam();
  service.interstitialReady = c.ready;
  SetLevel(c.level);
  // Capturing starts before Boot so that the cool-down lines of the whole run are counted.
  LogCapture log;
  Boot(c.testAds);

  int shownCount = 0;
  for (const Request& r : c.requests) {
    SCOPED_TRACE("request at " + std::to_string(r.at));
    w.RunUntil(r.at);
    // The counter is shared with the continuation, which the manager holds while the advert is
    // open, so it stays valid however long that copy lives.
    auto calls = std::make_shared<int>(0);
    ads->ShowInterstitialAd([calls] { ++*calls; });
    if (!r.shows) {
      // No frame runs between the request and this check, so the continuation must have been
      // called before ShowInterstitialAd returned.
      EXPECT_EQ(*calls, 1) << "runs at once when no advert is due";
      EXPECT_EQ(service.OpenInterstitials(), 0u);
      continue;
    }
    ++shownCount;
    EXPECT_EQ(*calls, 0) << "waits for the advert to close";
    ASSERT_EQ(service.OpenInterstitials(), 1u);
    // A frame with the advert still open must not release the continuation; the frame after
    // closing checks that it is not called a second time.
    w.Frame();
    EXPECT_EQ(*calls, 0);
    ASSERT_TRUE(service.CloseInterstitial());
    EXPECT_EQ(*calls, 1);
    w.Frame();
    EXPECT_EQ(*calls, 1);
  }

  EXPECT_EQ(ServiceCalls("ShowInterstitial"), shownCount) << "a skipped request never reaches the service";
  EXPECT_EQ(analytics.CountLogged("show_inter"), shownCount);
  EXPECT_EQ(analytics.CountReported("show_inter"), shownCount);
  for (const LoggedEvent& e : analytics.logged) EXPECT_EQ(e, (LoggedEvent{"show_inter", "Button", 1}));
  // A cool-down logs its length when it starts, so one line per shown advert proves that skipped
  // requests start none. CoolDownOfTwenty makes three requests, shows two adverts and logs two
  // lines.
  EXPECT_EQ(log.Count("Time ad : 20"), shownCount);
}

// Levels 6 and 7 sit on either side of the level limit. In CoolDownOfTwenty the first advert at 1
// s blocks until 21 s; had the skipped request at 6 s restarted the wait, it would last until 26 s
// and the one at 22 s would fail. The last case narrows the end down to between 20.9 s and 21.1 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialPacing,
    ::testing::Values(
        PacingCase{"LevelSixSkips", false, true, 6, {{1, false}}},
        PacingCase{"LevelSevenShows", false, true, 7, {{1, true}}},
        PacingCase{"NoInterstitialReady", false, false, 9, {{1, false}}},
        PacingCase{"TestModeNeverShows", true, true, 9, {{1, false}, {30, false}}},
        // 5 s later: at once and without restarting; 21 s after the first: again.
        PacingCase{"CoolDownOfTwenty", false, true, 7, {{1, true}, {6, false}, {22, true}}},
        PacingCase{"CoolDownEndsAfterTwenty", false, true, 12, {{1, true}, {20.9, false}, {21.1, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The continuation is optional, so both the closing of an advert and a skipped request have to
// cope with having nothing to call.
TEST_F(AdManagerTest, RequestWithoutCallbackShowsAndCallsNothing) {
  SetLevel(7);
  Boot();
  ads->ShowInterstitialAd();
  EXPECT_EQ(service.OpenInterstitials(), 1u);
  EXPECT_TRUE(service.CloseInterstitial());
  ads->ShowInterstitialAd();  // cooling down: skipped, nothing to call
  EXPECT_EQ(service.interstitialsShown, 1);
}

// The remote value arrives through FBConfig's event while the first cool-down runs: that one keeps
// its 20 s, the next lasts 30 s.
TEST_F(AdManagerTest, RemoteValueAppliesFromTheNextCoolDown) {
  // The fetch is held back until CompleteFetch, which lets the value arrive at 2 s, in the middle
  // of the first cool-down.
  w.fakes.remoteConfig.autoComplete = false;
  w.fakes.remoteConfig.ScriptFetch(FetchStatus::Success, {{"timead", 30}});
  SetLevel(7);
  LogCapture log;
  w.Add<FBConfig>("FBConfig");
  Boot();
  // Tells whether a request at the given time opened an advert, and closes it again so that the
  // next check starts with none open.
  auto shows = [&](double at) {
    w.RunUntil(at);
    ads->ShowInterstitialAd();
    bool shown = service.OpenInterstitials() == 1;
    if (shown) service.CloseInterstitial();
    return shown;
  };

  EXPECT_TRUE(shows(1));
  w.RunUntil(2);
  ASSERT_TRUE(w.fakes.remoteConfig.CompleteFetch());
  w.Frame();
  EXPECT_FLOAT_EQ(ads->timeAdValue(), 30);
  EXPECT_TRUE(ads->coolingDown());
  // The new value is already stored, yet the running wait still ends at 1 + 20 = 21 s.
  EXPECT_FALSE(shows(20.9));
  EXPECT_TRUE(shows(21.1));
  // The advert at 21.1 s started a wait of 30 s, which ends at 51.1 s: 51.0 is too early, 51.2 is
  // due.
  EXPECT_FALSE(shows(51.0));
  EXPECT_TRUE(shows(51.2));
  // One line for each advert shown, at 1 s, 21.1 s and 51.2 s; the two refused requests log
  // nothing.
  EXPECT_EQ(Only(LinesOf(log, "ads"), {"Time ad : 20", "Time ad : 30"}),
            (std::vector<std::string>{"Time ad : 20", "Time ad : 30", "Time ad : 30"}));
}

// A failed fetch still reaches the manager through FBConfig and replaces the initial cool-down
// with 40.
TEST_F(AdManagerTest, FailedRemoteFetchGivesTheFallbackOfForty) {
  w.fakes.remoteConfig.ScriptFetch(FetchStatus::Failure);
  w.Add<FBConfig>("FBConfig");
  Boot();
  EXPECT_FLOAT_EQ(ads->timeAdValue(), AdManager::kInitialCoolDown);
  w.Frame();  // the fetch's completion runs on the main thread in the next frame
  EXPECT_FLOAT_EQ(ads->timeAdValue(), 40);
}

// expectCallsAtOnce separates answers given inside the request (1) from those that wait for the
// video to end (0).
struct RewardCase {
  const char* name;
  bool testAds;
  bool ready;
  bool watchedToTheEnd;  // what the service reports when the video ends
  int expectCallsAtOnce;
  bool expectShown;
  bool expectGranted;
};

class RewardedVideo : public AdManagerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedVideo, CallsTheActionExactlyOnce) {
  const RewardCase& c = GetParam();
  service.rewardedReady = c.ready;
  Boot(c.testAds);
  // Recording each answer checks both how often the action ran and what it was told.
  std::vector<bool> got;
  ads->ShowRewardVideo([&got](bool granted) { got.push_back(granted); });
  EXPECT_EQ(int(got.size()), c.expectCallsAtOnce);
  EXPECT_EQ(service.OpenRewardedVideos(), c.expectShown ? 1u : 0u);
  if (c.expectShown) {
    w.Run(1);
    EXPECT_TRUE(got.empty()) << "granted only when the video ends";
    service.FinishRewardedVideo(c.watchedToTheEnd);
  }
  w.Frame();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], c.expectGranted);
}

// ClosedEarlyStillGrants reports false from the service, yet the action must receive true. Where
// no video is shown, watchedToTheEnd is never used.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedVideo,
    ::testing::Values(RewardCase{"WatchedToTheEnd", false, true, true, 0, true, true},
                      RewardCase{"ClosedEarlyStillGrants", false, true, false, 0, true, true},
                      RewardCase{"NoneReadyRefusesAtOnce", false, false, true, 1, false, false},
                      RewardCase{"TestModeGrantsAtOnce", true, true, true, 1, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, SecondRewardedRequestBeforeTheFirstEndsReplacesItsAction) {
  Boot();
  int first = 0, second = 0;
  ads->ShowRewardVideo([&first](bool) { ++first; });
  // A grant adds 1 and a refusal 100, so a total of 1 means exactly one call, and a granting one.
  // The second video's end finds no action left; another call would make the total 2 or 101.
  ads->ShowRewardVideo([&second](bool granted) { second += granted ? 1 : 100; });
  ASSERT_EQ(service.OpenRewardedVideos(), 2u);
  EXPECT_TRUE(service.FinishRewardedVideo(true));
  EXPECT_TRUE(service.FinishRewardedVideo(false));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AdManagerTest, AvailabilityAndBannerCalls) {
  Boot();
  EXPECT_FALSE(ads->IsInterstitialAvailable());
  service.rewardedReady = false;
  EXPECT_FALSE(ads->IsRewardVideoAvailable());
  service.rewardedReady = true;
  EXPECT_TRUE(ads->IsRewardVideoAvailable());
  ads->HideBanner();
  EXPECT_FALSE(service.bannerShown);
  ads->ShowBanner();
  ads->ShowBanner();                         // already on screen: not asked again
  EXPECT_EQ(ServiceCalls("ShowBanner"), 2);  // start-up and once here
}

// Calls 5 and 10 return true; the eleventh shows that the count begins again after each hit.
TEST_F(AdManagerTest, DeadCounterCyclesEveryFifthCall) {
  Boot();
  std::vector<bool> got;
  for (int i = 0; i < 11; ++i) got.push_back(ads->onCheckDead());
  EXPECT_EQ(got,
            (std::vector<bool>{false, false, false, false, true, false, false, false, false, true, false}));
}

TEST_F(AdManagerTest, SecondManagerDestroysItsOwnObject) {
  Boot();
  GameObject* second = w.scene.CreateObject("AdManager2");
  second->AddComponent<AdManager>();
  // The duplicate is marked for destruction while it is being added, before any frame runs.
  EXPECT_TRUE(second->IsDestroying());
  // Gives the duplicate time to go away and shows that it leaves no trace: the first manager keeps
  // the instance and its one subscription, and the service is initialised once.
  w.Run(0.5);
  EXPECT_EQ(AdManager::instance, ads);
  EXPECT_EQ(w.scene.Find("AdManager2"), nullptr);
  EXPECT_EQ(ServiceCalls("Initialize"), 1);
  EXPECT_EQ(FBConfig::fbConfigDone.SubscriberCount(), 1u);
}

TEST_F(AdManagerTest, WithoutAnAdServiceEveryContinuationRunsAtOnce) {
  // Removed before Boot, so start-up also has to manage without the service. Level 9 is high
  // enough for an interstitial, which leaves the missing service as the reason for skipping.
  w.scene.GetSystem<GameServices>()->hub.ads = nullptr;
  SetLevel(9);
  Boot();
  int interstitial = 0;
  std::vector<bool> reward;
  ads->ShowInterstitialAd([&] { ++interstitial; });
  ads->ShowRewardVideo([&](bool g) { reward.push_back(g); });
  EXPECT_EQ(interstitial, 1);
  // Without a service the reward is refused, unlike test mode, which grants at once.
  EXPECT_EQ(reward, std::vector<bool>{false});
  EXPECT_TRUE(service.calls.empty());
}

// The instance pointer and the event are static and outlive the scene, so a manager that stayed
// registered would leave them referring to a destroyed object.
TEST_F(AdManagerTest, DestroyedManagerUnsubscribesAndFreesTheInstance) {
  Boot();
  EXPECT_EQ(FBConfig::fbConfigDone.SubscriberCount(), 1u);
  w.scene.Destroy(ads->gameObject());
  w.Frame();
  EXPECT_EQ(AdManager::instance, nullptr);
  EXPECT_FALSE(FBConfig::fbConfigDone.HasSubscribers());
}

}  // namespace
