// The main scene at start, the home screen's play control, and the two result popups, all through
// the real scene file and presses on its buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "drawing/lines_drawer.h"
#include "flow/datacontroll.h"
#include "flow/game_play_controll.h"
#include "flow/hint_controll.h"
#include "platform/assets/instantiate.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/audio_controll.h"
#include "screens/game_play_panel.h"
#include "screens/home_panel.h"
#include "screens/level_panel.h"
#include "screens/setting.h"
#include "screens/star_table.h"
#include "screens/store_panel.h"
#include "screens/ui_canvas.h"
#include "screens/ui_panel.h"
#include "screens_test_support.h"
#include "services/ad_manager.h"
#include "services/rate_panel.h"

namespace ink::testing {
namespace {

// Boots the real main scene and follows it from the home screen through play to the victory and
// defeat popups, with checks on duplicate roots and on a tall screen. Each test builds its own
// MainGame after the fixture has switched the assets root, and the game is gone before that root
// is restored. Strokes decide whether a level is won or lost, and the tests then step frames until
// the popup opens. Popup animations are followed through the scale of their parts, read between
// frames.
std::string TextOf(MainGame& g, const std::string& path) {
  Text* t = g.Comp<Text>(path);
  return t ? t->text() : "<none>";
}

// A missing object gives -1, because 0 is a real value here: it is the scale of a popup part that
// has not appeared yet.
float ScaleX(MainGame& g, const std::string& path) {
  GameObject* o = g.Get(path);
  return o ? o->transform().localScale().x : -1;
}

// rfind with position 0 matches only at the start of the name, so "bg3" counts and a clip with
// "bg" further in does not.
bool AnyBackgroundTrackPlayed(MainGame& g) {
  for (const std::string& clip : g.audio().Played())
    if (clip.rfind("bg", 0) == 0) return true;
  return false;
}

class ScreenRootsTest : public ::testing::Test {
 protected:
  ScreensAssets assets;
};

TEST_F(ScreenRootsTest, StartShowsHomeAndStarCounterWithEveryManagerRegistered) {
  MainGame g;
  EXPECT_TRUE(g.Shown(paths::kHome));
  EXPECT_TRUE(g.Shown(paths::kStarTable));
  for (const std::string& hidden : {paths::kGamePanel, paths::kLevelPanel, paths::kSetting, paths::kStore,
                                    paths::kRatePanel, paths::kVictory, paths::kLost, paths::kComingSoon})
    EXPECT_FALSE(g.Shown(hidden)) << hidden;

  // Each one registered while hidden, as other code reaches it only through its instance.
  EXPECT_NE(UIPanel::instance, nullptr);
  EXPECT_NE(UICanvas::instance, nullptr);
  EXPECT_NE(HomePanel::instance, nullptr);
  EXPECT_NE(GamePlayPanel::instance, nullptr);
  EXPECT_NE(LevelPanel::instance, nullptr);
  EXPECT_NE(Setting::instance, nullptr);
  EXPECT_NE(StorePanel::instance, nullptr);
  EXPECT_NE(StarTable::instance, nullptr);
  EXPECT_NE(RatePanel::instance, nullptr);
  EXPECT_NE(AudioControll::instance, nullptr);
  EXPECT_NE(HintControll::instance, nullptr);
  EXPECT_NE(AdManager::instance, nullptr);
  EXPECT_NE(Datacontroll::instance, nullptr);
  EXPECT_NE(LinesDrawer::instance, nullptr);
  // An ASSERT, unlike the checks above, because the next line follows the pointer.
  ASSERT_NE(GamePlayControll::instance, nullptr);
  EXPECT_EQ(GamePlayControll::instance->MaxLevel, 113);

  // No level exists before play; the first frame asked for 120 frames per second and a track.
  EXPECT_EQ(g.Get(paths::kPlayArea)->childCount(), 0u);
  EXPECT_EQ(g.scene().time().targetFrameRate, 120);
  EXPECT_TRUE(AnyBackgroundTrackPlayed(g));
}

TEST_F(ScreenRootsTest, SecondScreenRootsDestroyThemselvesAndTheFirstKeepTheirInstance) {
  MainGame g;
  UIPanel* panel = UIPanel::instance;
  UICanvas* canvas = UICanvas::instance;
  GamePlayPanel* gamePanel = GamePlayPanel::instance;
  GameObject* panelCopy = Instantiate(*g.Get("UIPanel"), nullptr);
  GameObject* canvasCopy = Instantiate(*g.Get("UICanvas"), nullptr);
  ASSERT_TRUE(panelCopy && canvasCopy);
  // Gives the copies a frame to remove themselves before they are counted.
  g.Frame();
  EXPECT_EQ(UIPanel::instance, panel);
  EXPECT_EQ(UICanvas::instance, canvas);
  EXPECT_EQ(GamePlayPanel::instance, gamePanel);
  // Passing true counts hidden objects as well. The in-game panel is hidden at this point, so
  // without it neither the original nor a leftover copy would be found.
  EXPECT_EQ(g.scene().FindObjectsOfType<UIPanel>(true).size(), 1u);
  EXPECT_EQ(g.scene().FindObjectsOfType<UICanvas>(true).size(), 1u);
  EXPECT_EQ(g.scene().FindObjectsOfType<GamePlayPanel>(true).size(), 1u);
}

TEST_F(ScreenRootsTest, PlayLoadsTheCurrentLevelInTheInGamePanel) {
  MainGame g;
  g.prefs().SetInt("Level", 2);
  ASSERT_TRUE(g.Tap(paths::kPlay));
  EXPECT_FALSE(g.Shown(paths::kHome));
  EXPECT_TRUE(g.Shown(paths::kGamePanel));
  EXPECT_TRUE(g.Shown(paths::kControls));
  ASSERT_EQ(g.Get(paths::kPlayArea)->childCount(), 1u);
  EXPECT_EQ(g.Get(paths::kPlayArea)->child(0)->name(), "Level2");
  EXPECT_EQ(TextOf(g, paths::kTitle), "Level 2");
  EXPECT_EQ(TextOf(g, paths::kInstruction), "Shield the man!");
  EXPECT_EQ(TextOf(g, paths::kTimeText), "3");
  EXPECT_TRUE(g.Shown(paths::kStarTable));
}

TEST_F(ScreenRootsTest, WonLevelOpensTheVictoryPopupWhoseBoxStaysHiddenForOneAndAHalfSeconds) {
  MainGame g;
  g.prefs().SetInt("Level", 2);
  ASSERT_TRUE(g.Tap(paths::kPlay));
  g.Stroke(ShieldStroke());
  GameObject* victory = g.Get(paths::kVictory);
  while (!victory->activeInHierarchy() && g.now() < 30) g.Frame();
  // The wait above gives up at 30 seconds of game time, so a level that never ends fails here
  // instead of looping forever.
  ASSERT_TRUE(victory->activeInHierarchy());
  EXPECT_EQ(GamePlayControll::instance->verdict(), GamePlayControll::Verdict::Won);
  EXPECT_EQ(g.audio().Played().back(), "win");
  EXPECT_TRUE(g.Shown(paths::kControls));  // the in-game controls stay on screen

  const double opened = g.now();
  float boxMax = 0;
  // Samples the box before every frame and keeps the largest scale, so even a brief appearance is
  // caught. The small margin keeps rounding in the summed frame times from adding a sample at 1.5
  // seconds, when the box may start to grow.
  while (g.now() - opened < 1.5 - 1e-6) {
    boxMax = std::max(boxMax, ScaleX(g, paths::kVictoryBox));
    g.Frame();
  }
  EXPECT_EQ(boxMax, 0.0f);
  EXPECT_EQ(ScaleX(g, paths::kVictoryTick), 1.0f);
  // The box needs at most 0.3 seconds to grow, so the whole entrance is over 1.8 seconds after
  // opening.
  g.Run(0.3);
  EXPECT_EQ(ScaleX(g, paths::kVictoryBox), 1.0f);
  Image* backdrop = g.Comp<Image>("UICanvas/VictoryPanel/Backdrop");
  ASSERT_NE(backdrop, nullptr);
  EXPECT_FLOAT_EQ(backdrop->color().a, 0.8f);

  // No interstitial is due below level 7: the release of the press closes the popup and loads
  // the next level in that same frame (here the coming-soon state: there is no level 3).
  g.Press(paths::kNextButton);
  // The press alone must change nothing; the popup reacts to the release.
  EXPECT_TRUE(victory->activeInHierarchy());
  g.Release();
  EXPECT_FALSE(victory->activeInHierarchy());
  EXPECT_EQ(g.prefs().GetInt("Level", 0), 3);
  EXPECT_TRUE(GamePlayControll::instance->comingSoonShown());
  EXPECT_TRUE(g.Shown(paths::kComingSoon));
  EXPECT_EQ(TextOf(g, paths::kTitle), "");
}

TEST_F(ScreenRootsTest, VictoryPanelActiveWithFalseStillShowsAndRestartsTheEntrance) {
  MainGame g;
  // The argument does not hide the popup: false opens it just as true does.
  UICanvas::instance->VictoryPanelActive(false);
  EXPECT_TRUE(g.Shown(paths::kVictory));
  EXPECT_EQ(ScaleX(g, paths::kVictoryTick), 0.0f);
  // Longer than the 1.8 seconds of the entrance, so the box has reached full size before the
  // second opening resets it.
  g.Run(2);
  EXPECT_EQ(ScaleX(g, paths::kVictoryBox), 1.0f);
  // A second opening starts from the beginning again.
  UICanvas::instance->VictoryPanelActive(true);
  // Read with no frame in between, so the reset has to happen inside the call itself.
  EXPECT_EQ(ScaleX(g, paths::kVictoryBox), 0.0f);
  EXPECT_EQ(ScaleX(g, paths::kVictoryTick), 0.0f);
  EXPECT_FLOAT_EQ(g.Comp<Image>("UICanvas/VictoryPanel/Backdrop")->color().a, 0.0f);
}

TEST_F(ScreenRootsTest, NextLevelWaitsForTheInterstitialFromLevelSeven) {
  MainGame g;
  g.prefs().SetInt("Level", 7);
  ASSERT_TRUE(g.Tap(paths::kPlay));  // coming soon: there is no level 7 here
  // Opened directly, since without a level 7 there is nothing to win.
  UICanvas::instance->VictoryPanelActive(true);
  // The next button sits inside the box, which has scale 0 for the first 1.5 seconds, so the
  // entrance must finish before the tap.
  g.Run(2);
  ASSERT_TRUE(g.Tap(paths::kNextButton));
  EXPECT_EQ(g.fakes().ads.OpenInterstitials(), 1u);
  EXPECT_TRUE(g.Shown(paths::kVictory));  // nothing happens before the advert closes
  EXPECT_EQ(g.prefs().GetInt("Level", 0), 7);
  // Closing the advert is what moves the game on: the popup goes and the stored level rises from 7
  // to 8.
  ASSERT_TRUE(g.fakes().ads.CloseInterstitial());
  EXPECT_FALSE(g.Shown(paths::kVictory));
  EXPECT_EQ(g.prefs().GetInt("Level", 0), 8);
}

TEST_F(ScreenRootsTest, LostLevelHidesTheControlsUntilTheReplayLoadsItAgain) {
  MainGame g;
  g.prefs().SetInt("Level", 2);
  ASSERT_TRUE(g.Tap(paths::kPlay));
  g.Stroke(MissStroke());
  while (!g.Shown(paths::kLost) && g.now() < 30) g.Frame();
  ASSERT_TRUE(g.Shown(paths::kLost));
  EXPECT_EQ(GamePlayControll::instance->verdict(), GamePlayControll::Verdict::Lost);
  EXPECT_FALSE(g.Shown(paths::kControls));
  g.Run(0.3);
  EXPECT_EQ(ScaleX(g, paths::kLostBox), 1.0f);
  EXPECT_EQ(ScaleX(g, paths::kRetryButton), 1.0f);
  // Three more seconds show that the controls do not return by themselves; only the retry brings
  // them back.
  g.Run(3);
  EXPECT_FALSE(g.Shown(paths::kControls));

  // Taken before the retry and compared by address only, to prove that a new copy was loaded and
  // not the old one reset.
  GameObject* oldCopy = g.Get(paths::kPlayArea)->child(0);
  ASSERT_TRUE(g.Tap(paths::kRetryButton));
  EXPECT_FALSE(g.Shown(paths::kLost));
  EXPECT_TRUE(g.Shown(paths::kControls));
  ASSERT_EQ(g.Get(paths::kPlayArea)->childCount(), 1u);
  EXPECT_NE(g.Get(paths::kPlayArea)->child(0), oldCopy);
  EXPECT_EQ(TextOf(g, paths::kTimeText), "3");
  EXPECT_EQ(GamePlayControll::instance->verdict(), GamePlayControll::Verdict::None);
}

TEST_F(ScreenRootsTest, LayoutFitsATallPhone) {
  // 9:19.5: the canvas gains height, the bars follow the edges and nothing leaves the screen.
  MainGame g(1080, 2340);
  g.prefs().SetInt("Level", 2);
  ASSERT_TRUE(g.Tap(paths::kPlay));
  for (const std::string& path : {paths::kTitle, paths::kStarCounter, paths::kHintButton, paths::kSkipButton,
                                  paths::kLevelsButton, paths::kReplayButton, paths::kTimeText}) {
    // The rectangle is in screen pixels, so it is checked against the 1080 by 2340 size given to
    // MainGame.
    Rect r = g.Comp<RectTransform>(path)->screenRect();
    EXPECT_GE(r.x, 0) << path;
    EXPECT_GE(r.y, 0) << path;
    EXPECT_LE(r.xMax(), 1080) << path;
    EXPECT_LE(r.yMax(), 2340) << path;
  }
  // The controls keep clear of the banner strip at the bottom (150 reference units).
  EXPECT_LE(g.Comp<RectTransform>(paths::kHintButton)->screenRect().yMax(), 2340 - 150);
}

}  // namespace
}  // namespace ink::testing
