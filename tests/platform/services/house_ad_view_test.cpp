// The house advert overlay drawn offscreen (interstitial before and after its close control
// appears, the rewarded countdown, the banner), and the pointer rules while an advert is up.
#include "platform/services/house_ad_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"
#include "support/temp_dir.h"

using namespace ink;

namespace {

// Zero for every grey, black included, and 255 for a pure red, so it tells a tinted pixel from an
// untouched background.
int Saturation(Color8 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
// Wide bands instead of exact colours. The green limit of 170 keeps the two tests apart: this one
// needs less, Yellowish more, so no pixel passes both.
bool Reddish(Color8 c) { return c.r > 200 && c.g < 170 && c.b < 140; }
bool Yellowish(Color8 c) { return c.r > 230 && c.g > 170 && c.b < 120; }

// The order of the members matters: the service takes the store and the timings, and the view
// takes the service and the scene. On destruction the scene, whose systems the last two references
// name, goes before the target and the service.
struct AdScreen {
  explicit AdScreen(int width = 540, int height = 960) : target(width, height) {
    render.SetTarget(&target);
    ads.Initialize();
    // A single tick of the whole delay is enough, because the service adds up time and does not
    // count ticks.
    ads.Tick(timings.loadDelay);  // both kinds ready
  }
  // One frame drawn into the target.
  OffscreenTarget& Draw() {
    scene.Frame(1 / 60.0f);
    return target;
  }
  // Written to GoogleTest's temp directory and not to dir, since the picture is there to be looked
  // at. The only thing checked is that it could be saved.
  void Save(const std::string& name) {
    std::string png = ::testing::TempDir() + "house_ad_" + name + ".png";
    EXPECT_TRUE(target.SavePng(png));
    std::cout << "house advert written to " << png << "\n";
  }
  // Uses closeIcon because the press area, close, has no width until the control appears, while
  // the tests also aim at this spot before then.
  Vec2 CloseCentre() const { return view.Layout().closeIcon.center(); }
  // A point of the cross' red-orange disc between two of its white arms.
  Vec2 CrossDisc() const {
    Rect r = view.Layout().closeIcon;
    // The arms meet at the centre, so that pixel would not show the disc. For an icon 100 pixels
    // high this point lies 32 pixels below the centre, within the radius of 50.
    return {r.center().x, r.center().y + r.height * 0.32f};
  }
  // Truncation picks the pixel that holds the point: {270.9, 10} reads column 270.
  Color8 At(Vec2 p) const { return target.Pixel(int(p.x), int(p.y)); }

  ink::testing::TempDir dir;
  PreferenceStore prefs{dir / "prefs.db"};
  HouseAdTimings timings;
  HouseAdService ads{prefs, timings};
  OffscreenTarget target;
  Scene scene;
  RenderSystem& render = scene.AddSystem<RenderSystem>();
  HouseAdView& view = scene.AddSystem<HouseAdView>(scene, ads, timings);
};

TEST(HouseAdView, NothingIsDrawnWithoutAnAdvert) {
  AdScreen s;
  s.Draw();
  // No triangles at all is a stricter check than comparing pixels, since it would also catch
  // something drawn in black or fully transparent.
  EXPECT_EQ(s.render.lastFrame().triangleCount(), 0u);
  EXPECT_FALSE(s.view.HandlePress({270, 480}));
}

// Phone portrait, a tall phone, and a desktop window.
class HouseAdShapes : public ::testing::TestWithParam<Vec2> {};

TEST_P(HouseAdShapes, InterstitialCoversTheFrameAndShowsItsCloseControlAfterOneSecond) {
  AdScreen s(int(GetParam().x), int(GetParam().y));
  const std::string size = std::to_string(s.target.width()) + "x" + std::to_string(s.target.height());
  int closed = 0;
  s.ads.ShowInterstitial([&] { ++closed; });
  // This is a reference to the one target and not a copy of the picture, so the second Draw
  // replaces what it shows. Every check of the waiting state has to come before that.
  OffscreenTarget& before = s.Draw();
  ASSERT_TRUE(before.ok());
  s.Save("interstitial_waiting_" + size);
  EXPECT_FALSE(Reddish(s.At(s.CrossDisc()))) << "no cross before 1 s";
  EXPECT_EQ(s.view.Layout().close.width, 0) << "and no press area";
  // The whole frame is covered: the corners show the advert's backdrop, not the black clear colour.
  Color8 corner = s.At({1, 1});
  // The clear colour has no blue, so a clear amount of it in the very corner can only come from
  // the backdrop.
  EXPECT_GT(corner.b, 40);

  // Exactly the full second, so the control has to be there when the limit is reached and not only
  // once it is passed.
  s.ads.Tick(1.0f);
  s.Draw();
  s.Save("interstitial_" + size);
  EXPECT_TRUE(Reddish(s.At(s.CrossDisc()))) << "the red-orange cross";
  EXPECT_TRUE(s.view.Layout().close.Contains(s.CloseCentre()));
  EXPECT_EQ(closed, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, HouseAdShapes,
                         ::testing::Values(Vec2{540, 960}, Vec2{720, 1560}, Vec2{1280, 720}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names. The casts to int drop the decimal point: 540 and 960 become
                           // "540x960" and not "540.000000x960.000000".
                           return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

TEST(HouseAdView, RewardedVideoShowsItsCountdownAndThenTheReward) {
  AdScreen s;
  s.ads.ShowRewardedVideo([](bool) {});
  s.ads.Tick(2.0f);
  s.Draw();
  s.Save("rewarded");
  EXPECT_TRUE(Reddish(s.At(s.CrossDisc())))
      << "closing early is allowed, so the control is there from the start";
  // The progress ring: two fifths done, so the ring's top right is lit yellow, its left is not.
  const HouseAdLayout l = s.view.Layout();
  // Offsets are multiplied by the layout's unit so that the samples follow its scale instead of
  // being tied to one screen size.
  const float u = l.unit;
  const Vec2 ring{l.screen.width / 2, l.screen.height / 2 + 150 * u};
  // Counted clockwise from the top, two fifths of the ring end at 144 degrees. This sample lies at
  // 90 degrees and is lit, the one on the left at 270 degrees is not yet.
  EXPECT_TRUE(Yellowish(s.At({ring.x + 170 * u, ring.y})));
  EXPECT_FALSE(Yellowish(s.At({ring.x - 170 * u, ring.y})));

  // With the 2 s before it this makes exactly the 5 s of the countdown. The left sample is read
  // again because it was the unlit one.
  s.ads.Tick(3.0f);
  s.Draw();
  s.Save("rewarded_earned");
  EXPECT_GT(s.At({ring.x - 170 * u, ring.y}).g, 150) << "the whole ring turns green";
}

TEST(HouseAdView, BannerIsAStripAtTheBottom) {
  AdScreen s;
  s.ads.ShowBanner(BannerPosition::Bottom, BannerSize::Standard);
  OffscreenTarget& t = s.Draw();
  s.Save("banner");
  const Rect b = s.view.Layout().banner;
  EXPECT_NEAR(b.yMax(), t.height(), 0.5f);
  EXPECT_GT(b.height, 40);
  // On this target of 960 pixels the strip has to be less than 96 high.
  EXPECT_LT(b.height, t.height() * 0.1f);
  EXPECT_TRUE(Yellowish(s.At({b.xMax() - 4, b.center().y})));
  // The clear colour is black, whose saturation is 0, so any tint near the top would show that
  // more than the strip was drawn.
  EXPECT_EQ(Saturation(s.At({float(t.width()) / 2, 10})), 0) << "the rest of the frame is left to the game";
}

TEST(HouseAdView, PressesWhileAnAdvertIsUpNeverReachTheGame) {
  AdScreen s;
  int closed = 0;
  s.view.HandlePress({100, 100}, 7);  // a finger already down before the advert
  s.view.HandleRelease(7);
  s.ads.ShowBanner(BannerPosition::Bottom, BannerSize::Standard);
  // Pointer 3 stays down while the interstitial comes and goes. Its release near the end of the
  // test must still go to the game, which got the press.
  EXPECT_FALSE(s.view.HandlePress({270, 300}, 3)) << "no advert: the press is the game's";

  s.ads.ShowInterstitial([&] { ++closed; });
  // Table: press position, is it taken from the game, is the advert still up after it.
  const Vec2 centre = s.CloseCentre();
  // The steps build on each other: only the third moves the clock, and its 1 s is what lets the
  // fourth close the advert at the point that did nothing in the second.
  struct Step {
    const char* name;
    float dt;
    Vec2 at;
    bool stillUp;
  } steps[] = {
      {"elsewhere", 0, {270, 480}, true},
      {"on the close control before 1 s", 0, centre, true},
      {"elsewhere after 1 s", 1.0f, {270, 900}, true},
      {"on the close control", 0, centre, false},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    s.ads.Tick(st.dt);
    EXPECT_TRUE(s.view.HandlePress(st.at));
    // Move and release are checked in the last step too, where the advert goes away: a gesture
    // that began on an advert is swallowed to its end.
    EXPECT_TRUE(s.view.HandleMove());
    EXPECT_TRUE(s.view.HandleRelease()) << "the release of a swallowed press is swallowed too";
    EXPECT_EQ(s.view.advertShown(), st.stillUp);
  }
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(s.view.HandleRelease(3)) << "a press the game got keeps its release";
  EXPECT_TRUE(s.view.HandlePress({270, s.view.Layout().banner.center().y})) << "the banner takes its presses";
  EXPECT_FALSE(s.view.HandlePress({270, 480}));
}

TEST(HouseAdView, CloseControlWorksThroughInputWithoutTheEventFilter) {
  AdScreen s;
  Input& input = s.scene.AddSystem<Input>();
  std::vector<bool> finished;
  s.ads.ShowRewardedVideo([&](bool earned) { finished.push_back(earned); });
  // The full countdown, so the close has to report an earned reward.
  s.ads.Tick(5.0f);
  s.Draw();
  // The press goes into Input and not into HandlePress, so the view has to pick it up by itself
  // while the scene runs its frames.
  input.ScriptPress(s.CloseCentre());
  s.Draw();
  s.Draw();
  EXPECT_FALSE(s.view.advertShown());
  // Comparing the whole vector checks the number of calls as well as the value.
  EXPECT_EQ(finished, std::vector<bool>{true});
}

}  // namespace
