// The rating popup (its star rules through the fixture's buttons, the "rated" key, the rating
// check every sixth level) and the review manager's log trail.
#include <gtest/gtest.h>

#include "flow/datacontroll.h"
#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/services/desktop_review_service.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "services/rate_manager.h"
#include "services/rate_panel.h"
#include "services/start_button_rate.h"
#include "services_test_support.h"

using namespace ink;
using namespace ink::testing;

namespace {

// The popup tests expect this address without setting it, so it has to match what RatePanel opens
// there; the review manager tests assign it to storeUrl themselves.
constexpr const char* kStore = "https://store.example/apps/inkshield";

// Gives each test a fresh world holding one loaded popup, registered but hidden. Tests drive it
// either through Tap, which goes through the UI's pointer handling, or by calling the panel
// directly.
class RatePopupTest : public ::testing::Test {
 protected:
  // Has to stay above ui: members initialise in declaration order, and ui is looked up in this
  // world's scene.
  ServicesWorld w;
  UI& ui = UI::Of(w.scene);
  GameObject* popup = nullptr;
  RatePanel* panel = nullptr;

  void SetUp() override {
    ui.SetScreenSize({1080, 1920});
    Assets assets{INK_TEST_FIXTURES "/services"};
    LoadResult t = assets.LoadTemplate("UI/RatePopup");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use popup and
    // panel without checking them for null.
    ASSERT_TRUE(t) << (t.errors.empty() ? "not found" : t.errors[0]);
    GameObject* root = Instantiate(*t, w.scene);
    popup = root->FindChild("RatePanel");
    ASSERT_NE(popup, nullptr);
    // As the screen root does at start: shown once so that it registers, then hidden.
    popup->SetActive(true);
    popup->SetActive(false);
    panel = popup->GetComponent<RatePanel>();
    // Hiding the popup must not undo its registration, since later callers reach the hidden panel
    // through instance.
    ASSERT_EQ(RatePanel::instance, panel);
    w.Frame();
  }

  // Presses and releases at the centre of the named child, so the hit goes through the layout as a
  // real touch would. ASSERT_NE leaves only this helper: a missing child is reported, but the
  // calling test carries on.
  void Tap(const std::string& child) {
    GameObject* o = popup->FindChild(child);
    ASSERT_NE(o, nullptr) << child;
    Vec2 c = o->GetComponent<RectTransform>()->screenRect().center();
    ui.ProcessPointer({true, true, false, c, 0});
    ui.ProcessPointer({false, false, true, c, 0});
  }
  // A star counts as lit when it shows the very sprite held in OnStar. There is one entry per star
  // button, in the panel's order, so comparing with five expected values also checks how many
  // stars there are.
  std::vector<bool> Lit() const {
    std::vector<bool> out;
    for (const Ref<StartButtonRate>& star : panel->starButtons())
      out.push_back(star->image()->sprite() == panel->OnStar);
    return out;
  }
  bool Shown() const { return popup->activeSelf(); }
  // The default of 0 makes a missing key look the same as an unrated one; a test that must tell
  // them apart also asks HasKey.
  bool RatedKey() const { return w.prefs->GetInt("rated", 0) == 1; }
};

// One run of the popup: the taps to make, the stars that must be lit before confirming, and
// whether the final choice counts as a good rating.
struct StarCase {
  const char* name;
  std::vector<int> taps;  // stars chosen, in order
  std::vector<bool> lit;
  // True when the last choice is four stars or more; it decides the store, the key and whether the
  // prompt may return.
  bool goodRating;
};

// The popup fixture is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class StarRules : public RatePopupTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarRules, GoodRatingOpensTheStoreOnceAndStopsThePrompt) {
  const StarCase& c = GetParam();
  // No "rated" key exists yet, so this first check has to show the popup.
  panel->CheckRate();
  ASSERT_TRUE(Shown());
  // The number becomes the child's name, so {5, 2} taps Star5 and then Star2, leaving two stars
  // lit and a rating too low for the store.
  for (int star : c.taps) Tap("Star" + std::to_string(star));
  EXPECT_EQ(Lit(), c.lit);
  Tap("RateBTN");

  EXPECT_FALSE(Shown()) << "the popup closes in every case";
  // Comparing the whole list also catches a store opened twice, or opened after a low rating.
  EXPECT_EQ(w.fakes.urlOpener.opened,
            c.goodRating ? std::vector<std::string>{kStore} : std::vector<std::string>{});
  EXPECT_EQ(RatedKey(), c.goodRating);
  EXPECT_EQ(w.prefs->HasKey("rated"), c.goodRating) << "only the value 1 is ever written";
  // Asks again as a later prompt would: after a good rating the popup stays hidden, after a low or
  // missing one it comes back.
  panel->CheckRate();
  EXPECT_EQ(Shown(), !c.goodRating);
}

// Three and four stars sit on either side of the threshold. The two cases with two taps change the
// choice in both directions: {5, 2} must switch stars off again, {1, 4} must light more.
INSTANTIATE_TEST_SUITE_P(
    Cases, StarRules,
    ::testing::Values(StarCase{"NothingChosen", {}, {false, false, false, false, false}, false},
                      StarCase{"ThreeStarsOnlyClose", {3}, {true, true, true, false, false}, false},
                      StarCase{"FourStarsRate", {4}, {true, true, true, true, false}, true},
                      StarCase{"FiveStarsRate", {5}, {true, true, true, true, true}, true},
                      StarCase{"LastChoiceCounts", {5, 2}, {true, true, false, false, false}, false},
                      StarCase{"RaisedToFour", {1, 4}, {true, true, true, true, false}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Multiples of six show the popup and the levels between them do not, until a good rating stops it
// for later multiples too.
TEST_F(RatePopupTest, EverySixthNewLevelShowsThePopupUntilRated) {
  Datacontroll* data = w.Add<Datacontroll>("Data");
  struct Step {
    int level;
    bool shows;
  } steps[] = {{5, false}, {6, true}, {7, false}, {12, true}, {18, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.level);
    data->SetLevel(s.level);
    EXPECT_EQ(Shown(), s.shows);
    // Hides the popup before the next step; otherwise level 7 would find it still open from level
    // 6.
    panel->Exit();
  }
  panel->ClickBTN(5);
  panel->Rate();
  // 24 is the next multiple of six, so only the recorded rating can keep the popup hidden here.
  data->SetLevel(24);
  EXPECT_FALSE(Shown());
}

TEST_F(RatePopupTest, RateGameRecordsTheRatingEvenWhenTheStoreCannotOpen) {
  // The fake still records the address it was asked to open, so the attempt can be checked
  // although it reports failure.
  w.fakes.urlOpener.result = false;
  panel->RateGame();
  EXPECT_EQ(w.fakes.urlOpener.opened, std::vector<std::string>{kStore});
  EXPECT_TRUE(panel->rated());
  EXPECT_FALSE(Shown()) << "neither shown nor hidden";
  // The failed opening must not bring the prompt back: the rating is already recorded.
  panel->CheckRate();
  EXPECT_FALSE(Shown());
}

TEST_F(RatePopupTest, RatedMeansExactlyOneAndFalseIsNeverWritten) {
  w.prefs->SetInt("rated", 2);
  EXPECT_FALSE(panel->rated());
  panel->SetRated(false);
  // Starting from 2 makes this telling: had SetRated(false) written 0 or removed the key, the read
  // would give 0.
  EXPECT_EQ(w.prefs->GetInt("rated", 0), 2);
  panel->SetRated(true);
  EXPECT_TRUE(panel->rated());
}

TEST_F(RatePopupTest, ReviewControlRunsTheInAppReviewWhenOneIsPrepared) {
  panel->CheckRate();
  w.fakes.review.requestSucceeds = false;
  Tap("ReviewBTN");
  // The answer comes back over several frames, through the main-thread queue and the panel's
  // routine, so half a second of game time is run before checking.
  w.Run(0.5);
  EXPECT_EQ(w.fakes.review.requestCalls, 1);
  EXPECT_TRUE(w.fakes.review.launched.empty()) << "a failed preparation ends the routine silently";

  // The second tap has to make a new request; the earlier failure must not block it.
  w.fakes.review.requestSucceeds = true;
  Tap("ReviewBTN");
  w.Run(0.5);
  ASSERT_EQ(w.fakes.review.launched.size(), 1u);
  EXPECT_TRUE(w.fakes.review.launched[0].valid());
  EXPECT_TRUE(w.fakes.urlOpener.opened.empty()) << "no fallback to the store listing";
  EXPECT_TRUE(Shown());
}

TEST_F(RatePopupTest, CloseControlHidesAndSecondPopupDestroysItself) {
  panel->CheckRate();
  Tap("CloseBTN");
  EXPECT_FALSE(Shown());
  GameObject* second = w.scene.CreateObject("Second");
  second->AddComponent<RatePanel>();
  // The duplicate needs a frame to start and remove itself; afterwards the first panel must still
  // be the registered one.
  w.Frame();
  EXPECT_EQ(RatePanel::instance, panel);
  EXPECT_EQ(w.scene.Find("Second"), nullptr);
}

// The review manager: what it logs (quoted lines only) and whether the store listing opened.
const std::vector<std::string> kTrail = {"Is ready Review : True",
                                         "Is ready Review : False",
                                         "REVIEW TRUE",
                                         "REVIEW FAIL",
                                         "co chay rate",
                                         "REVIEW 1",
                                         "REVIEW 2",
                                         "REVIEW 3",
                                         "REVIEW 4"};

// What the fake review service answers at each of its two stages, and the log trail and store
// visit expected from that pair of answers.
struct ReviewCase {
  const char* name;
  bool prepares;
  bool launches;
  std::vector<std::string> trail;
  bool opensStore;
};

class ReviewTrail : public ::testing::TestWithParam<ReviewCase> {};

TEST_P(ReviewTrail, PreparesAfterTenSecondsAndFallsBackToTheStore) {
  const ReviewCase& c = GetParam();
  ServicesWorld w;
  w.fakes.review.requestSucceeds = c.prepares;
  w.fakes.review.launchSucceeds = c.launches;
  // Begins capturing before the manager exists, so its earliest lines are included.
  LogCapture log;
  RateManager* manager = w.Add<RateManager>("RateManager");
  manager->storeUrl = kStore;

  // The wait counts from the manager's first frame, so at 10.0 on the scene's clock the request is
  // still just ahead; the next 0.2 s covers both the request and its answer.
  w.RunUntil(10.0);
  EXPECT_EQ(w.fakes.review.requestCalls, 0) << "prepared 10 s after the first frame";
  w.Run(0.2);
  EXPECT_EQ(w.fakes.review.requestCalls, 1);
  EXPECT_EQ(manager->hasPreparedReview(), c.prepares);

  manager->ShowTheReview();
  w.Run(0.5);
  // Only drops the subsystem's other lines, so the comparison fixes the order and number of the
  // trail lines alone.
  EXPECT_EQ(Only(LinesOf(log, "rate"), kTrail), c.trail);
  EXPECT_EQ(w.fakes.urlOpener.opened,
            c.opensStore ? std::vector<std::string>{kStore} : std::vector<std::string>{});
  EXPECT_FALSE(manager->hasPreparedReview()) << "a prepared review serves one launch";
  // Counts launch attempts, so a launch that fails still gives 1; without a prepared review none
  // is tried.
  EXPECT_EQ(w.fakes.review.launched.size(), c.prepares ? 1u : 0u);
}

// REVIEW 3 goes with falling back to the store and REVIEW 4 with a review that ran.
// PreparationFails leaves launches true, which shows that the launch stage is not reached.
INSTANTIATE_TEST_SUITE_P(Cases, ReviewTrail,
                         ::testing::Values(ReviewCase{"LaunchFails",
                                                      true,
                                                      false,
                                                      {"Is ready Review : True", "REVIEW TRUE",
                                                       "co chay rate", "REVIEW 1", "REVIEW 2", "REVIEW 3"},
                                                      true},
                                           ReviewCase{"LaunchRuns",
                                                      true,
                                                      true,
                                                      {"Is ready Review : True", "REVIEW TRUE",
                                                       "co chay rate", "REVIEW 1", "REVIEW 2", "REVIEW 4"},
                                                      false},
                                           ReviewCase{"PreparationFails",
                                                      false,
                                                      true,
                                                      {"Is ready Review : False", "REVIEW FAIL",
                                                       "co chay rate", "REVIEW 1", "REVIEW 2", "REVIEW 3"},
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RateManager, WithoutAPreparedReviewTheStoreListingOpens) {
  ServicesWorld w;
  LogCapture log;
  RateManager* manager = w.Add<RateManager>("RateManager");
  manager->storeUrl = kStore;
  w.Run(1);
  manager->ShowTheReview();  // within the first 10 s: nothing prepared yet
  w.Run(0.5);
  EXPECT_TRUE(w.fakes.review.launched.empty());
  EXPECT_EQ(w.fakes.urlOpener.opened.size(), 1u);

  // An absolute time on the scene's clock, not eleven more seconds: it moves from about 1.5 to 11,
  // past the preparation.
  w.RunUntil(11);
  manager->ShowTheReview();  // uses the prepared review
  w.Run(0.5);
  manager->ShowTheReview();  // a second request in the same run has none
  w.Run(0.5);
  EXPECT_EQ(w.fakes.review.launched.size(), 1u);
  // The first and third requests go to the store and the second uses the review, while all three
  // log REVIEW 1.
  EXPECT_EQ(w.fakes.urlOpener.opened.size(), 2u);
  EXPECT_EQ(log.Count("REVIEW 1"), 3);
}

TEST(RateManager, DesktopReviewIsNotAvailable) {
  ServicesWorld w;
  DesktopReviewService desktop(w.fakes.mainQueue);
  // Replaces the fake before the manager is added, so its preparation request goes to the desktop
  // service.
  w.scene.GetSystem<GameServices>()->hub.review = &desktop;
  LogCapture log;
  RateManager* manager = w.Add<RateManager>("RateManager");
  manager->storeUrl = kStore;
  w.RunUntil(11);
  manager->ShowTheReview();
  w.Run(0.5);
  // The same trail as the PreparationFails case: an unavailable service is handled like a failed
  // preparation.
  EXPECT_EQ(Only(LinesOf(log, "rate"), kTrail),
            (std::vector<std::string>{"Is ready Review : False", "REVIEW FAIL", "co chay rate", "REVIEW 1",
                                      "REVIEW 2", "REVIEW 3"}));
  EXPECT_EQ(w.fakes.urlOpener.opened, std::vector<std::string>{kStore});
}

}  // namespace
