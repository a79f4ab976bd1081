// The level selection screen: one button per level in a scrolling grid, locked above the highest
// level reached, and the "reached/total" label.
#include <gtest/gtest.h>

#include <string>

#include "flow/datacontroll.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "screens/level_btn.h"
#include "screens/level_panel.h"
#include "screens_test_support.h"

namespace ink::testing {
namespace {

// Opens the level list through the play and levels buttons and checks its locks, tints and label
// against the stored "MaxLevel". Locks are worked out when the list opens, so a test that needs
// levels unlocked writes the preference before OpenList. Presses go to a button's place on screen,
// which is why TapLevel scrolls first.
class LevelPanelTest : public ::testing::Test {
 protected:
  // The play press also loads a level into the play area, so one child is already there before
  // anything is chosen from the list.
  void OpenList() {
    ASSERT_TRUE(g.Tap(paths::kPlay));
    ASSERT_TRUE(g.Tap(paths::kLevelsButton));
    ASSERT_TRUE(g.Shown(paths::kLevelPanel));
  }
  // Levels count from 1 and the vector from 0, so level 113 is index 112. A level outside the list
  // makes at() throw instead of reading past the end.
  LevelBTN* Button(int level) { return LevelPanel::instance->buttons().at(size_t(level - 1)).get(); }
  std::string Label() { return g.Comp<Text>(paths::kLevelProgress)->text(); }
  // Scrolls the list to the button, then taps it.
  bool TapLevel(int level) {
    GameObject* b = Button(level)->gameObject();
    g.Comp<ScrollView>("UIPanel/LevelPanel/Scroll")->ScrollIntoView(*b);
    g.Frame();
    return g.game().Tap(*b);
  }

  ScreensAssets assets;
  MainGame g;
};

TEST_F(LevelPanelTest, FreshInstallUnlocksOnlyTheFirstOfAllLevels) {
  OpenList();
  ASSERT_EQ(LevelPanel::instance->buttons().size(), 113u);
  EXPECT_EQ(g.Get(paths::kLevelContent)->childCount(), 113u);
  EXPECT_EQ(Label(), "1/113");
  g.Frame();  // the copies' first frame writes their numbers
  // Samples the only unlocked level, the first locked one, one in the middle and the last.
  for (int level : {1, 2, 57, 113}) {
    LevelBTN* b = Button(level);
    EXPECT_EQ(b->ID, level);
    EXPECT_EQ(b->gameObject()->GetComponentInChildren<Text>()->text(), std::to_string(level));
    EXPECT_EQ(b->locked(), level > 1) << level;
    const Color tint = b->gameObject()->GetComponent<Image>()->color();
    EXPECT_EQ(tint, level > 1 ? LevelBTN::kLockedTint : LevelBTN::kUnlockedTint) << level;
  }
}

TEST_F(LevelPanelTest, EveryButtonIsUnlockedOnceTheLastLevelIsReached) {
  g.prefs().SetInt("MaxLevel", 113);
  OpenList();
  for (const Ref<LevelBTN>& b : LevelPanel::instance->buttons()) EXPECT_FALSE(b->locked()) << b->ID;
  EXPECT_EQ(Label(), "113/113");
}

TEST_F(LevelPanelTest, ProgressMadeWhileClosedShowsAtTheNextOpening) {
  OpenList();
  ASSERT_TRUE(g.Tap(paths::kLevelClose));
  EXPECT_FALSE(g.Shown(paths::kLevelPanel));
  // Raises the highest level reached to 2, so after reopening button 2 is free, button 3 stays
  // locked and the label starts with 2.
  Datacontroll::instance->SetLevel(2);  // the next level was reached elsewhere
  EXPECT_TRUE(Button(2)->locked());     // the closed screen keeps its last state
  ASSERT_TRUE(g.Tap(paths::kLevelsButton));
  EXPECT_FALSE(Button(2)->locked());
  EXPECT_TRUE(Button(3)->locked());
  EXPECT_EQ(Label(), "2/113");
}

TEST_F(LevelPanelTest, LockedButtonShrinksButPlaysNothing) {
  OpenList();
  GameObject* locked = Button(4)->gameObject();
  Vec2 at;
  ASSERT_TRUE(g.game().ScreenPositionOf(*locked, at));
  // Pressed by hand instead of with Tap, because the shrink to 0.8 has to be read while the finger
  // is still down.
  g.game().input().ScriptPress(at);
  g.Run(0.25);
  EXPECT_NEAR(locked->transform().localScale().x, 0.8f, 1e-4);
  g.Release();
  EXPECT_TRUE(g.Shown(paths::kLevelPanel));
  // Opening the list through the play control does not write "Level", so the key would exist only
  // if the locked button had played something.
  EXPECT_FALSE(g.prefs().HasKey("Level"));  // no level was played from the list
  EXPECT_EQ(g.Get(paths::kPlayArea)->childCount(), 1u);
}

TEST_F(LevelPanelTest, UnlockedButtonPlaysItsLevelAndClosesTheList) {
  g.prefs().SetInt("MaxLevel", 113);
  OpenList();
  ASSERT_TRUE(TapLevel(2));
  EXPECT_FALSE(g.Shown(paths::kLevelPanel));
  EXPECT_EQ(g.prefs().GetInt("Level", 0), 2);
  GameObject* area = g.Get(paths::kPlayArea);
  EXPECT_EQ(area->child(area->childCount() - 1)->name(), "Level2");
}

TEST_F(LevelPanelTest, TheLastButtonIsReachedByScrolling) {
  g.prefs().SetInt("MaxLevel", 113);
  OpenList();
  ASSERT_TRUE(TapLevel(113));  // no template: the coming-soon state
  EXPECT_EQ(g.prefs().GetInt("Level", 0), 113);
  EXPECT_FALSE(g.Shown(paths::kLevelPanel));
  EXPECT_TRUE(g.Shown(paths::kComingSoon));
}

TEST_F(LevelPanelTest, ClosingThroughSetActiveStillRewritesTheLabel) {
  OpenList();
  // Written while the list is open, so the new label can only come from the closing call; button 9
  // keeps the lock it got when 1 was the highest level.
  g.prefs().SetInt("MaxLevel", 9);
  LevelPanel::instance->SetActive(false);
  EXPECT_FALSE(g.Shown(paths::kLevelPanel));
  EXPECT_EQ(Label(), "9/113");
  EXPECT_TRUE(Button(9)->locked());  // locks refresh only on opening
}

}  // namespace
}  // namespace ink::testing
