// The level selection screen: one button per level in a scrolling grid, locked above the highest
// level reached, and the "reached/total" label.
#include "screens/level_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "flow/datacontroll.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "screens/level_btn.h"
#include "screens_test_support.h"

namespace ink::testing {
namespace {

// The tests open the level list the way a player does, through the home screen and the in-game
// panel, and compare its buttons and label with the progress held in preferences. Progress that
// the buttons should show is stored before OpenList, because an open or closed list keeps its
// locks until the next opening. TapLevel scrolls first, as most of the 113 buttons start outside
// the visible part of the list.
class LevelPanelTest : public ::testing::Test {
 protected:
  void OpenList() {
    ASSERT_TRUE(g.Tap(paths::kPlay));
    ASSERT_TRUE(g.Tap(paths::kLevelsButton));
    ASSERT_TRUE(g.Shown(paths::kLevelPanel));
  }
  // Levels count from 1 and the vector from 0, so level 113 is at index 112. An invalid level, 0
  // included, makes at() throw rather than read out of bounds.
  LevelBTN* Button(int level) { return LevelPanel::instance->buttons().at(size_t(level - 1)).get(); }
  std::string Label() { return g.Comp<Text>(paths::kLevelProgress)->text(); }
  // Scrolls the list to the button, then taps it.
  bool TapLevel(int level) {
    GameObject* b = Button(level)->gameObject();
    g.Comp<ScrollView>("UIPanel/LevelPanel/Scroll")->ScrollIntoView(*b);
    // This frame applies the scroll before Tap works out where the button is on screen.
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
  // A sample of both ends, the first locked level and the middle one: (1 + 113) / 2 = 57.
  for (int level : {1, 2, 57, 113}) {
    LevelBTN* b = Button(level);
    EXPECT_EQ(b->ID, level);
    EXPECT_EQ(b->gameObject()->GetComponentInChildren<Text>()->text(), std::to_string(level));
    // With no progress stored the highest level reached counts as 1, so level 1 alone is open.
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
  // Pressed and held by hand, because Tap would release before the shrink to 0.8 has had time to
  // finish.
  g.game().input().ScriptPress(at);
  g.Run(0.25);
  EXPECT_NEAR(locked->transform().localScale().x, 0.8f, 1e-4);
  g.Release();
  EXPECT_TRUE(g.Shown(paths::kLevelPanel));
  // The play press in OpenList does not write this key either, so its absence shows that the list
  // started nothing.
  EXPECT_FALSE(g.prefs().HasKey("Level"));  // no level was played from the list
  // The one child is the level that the play press loaded.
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
  // The chosen level is stored even when it has no template to load.
  EXPECT_EQ(g.prefs().GetInt("Level", 0), 113);
  EXPECT_FALSE(g.Shown(paths::kLevelPanel));
  EXPECT_TRUE(g.Shown(paths::kComingSoon));
}

TEST_F(LevelPanelTest, ClosingThroughSetActiveStillRewritesTheLabel) {
  OpenList();
  // Written while the list is open with only level 1 reached. Closing gives the label the new 9,
  // while button 9 keeps the lock it got at opening.
  g.prefs().SetInt("MaxLevel", 9);
  LevelPanel::instance->SetActive(false);
  EXPECT_FALSE(g.Shown(paths::kLevelPanel));
  EXPECT_EQ(Label(), "9/113");
  EXPECT_TRUE(Button(9)->locked());  // locks refresh only on opening
}

// The list marks where the player is and what each finished level earned.
TEST_F(LevelPanelTest, CurrentLevelWearsTheRingAndFinishedLevelsShowTheirBestShields) {
  g.prefs().SetInt("MaxLevel", 5);
  g.prefs().SetInt("Level", 2);
  g.prefs().SetInt("Shields1", 3);
  g.prefs().SetInt("Shields2", 1);
  OpenList();
  struct Row {
    int level;
    bool current;
    int full, shown;  // full shields, shield pictures shown
  };
  // Level 1 earned all three shields. Level 2 is current and earned one, so two of its three
  // pictures are empty. Level 3 is within reach but has no stored result, and level 9 lies above
  // MaxLevel 5, so both show no pictures at all.
  for (const Row& r : {Row{1, false, 3, 3}, Row{2, true, 1, 3}, Row{3, false, 0, 0}, Row{9, false, 0, 0}}) {
    GameObject* b = Button(r.level)->gameObject();
    // Looks through direct children by name and finds inactive ones too, so a hidden ring or
    // shield is told apart from a missing one.
    auto part = [b](const std::string& name) -> GameObject* {
      for (size_t i = 0; i < b->childCount(); ++i)
        if (b->child(i)->name() == name) return b->child(i);
      return nullptr;
    };
    EXPECT_EQ(Button(r.level)->current(), r.current) << r.level;
    ASSERT_NE(part("Current"), nullptr);
    EXPECT_EQ(part("Current")->activeInHierarchy(), r.current) << r.level;
    int full = 0, shown = 0;
    for (const char* name : {"Shield1", "Shield2", "Shield3"}) {
      GameObject* shield = part(name);
      ASSERT_NE(shield, nullptr);
      shown += shield->activeSelf();
      // A full sprite on a hidden picture does not count.
      full += shield->activeSelf() && shield->GetComponent<Image>()->sprite() == "ui/shield_full.svg";
    }
    EXPECT_EQ(full, r.full) << r.level;
    EXPECT_EQ(shown, r.shown) << r.level;
  }
}

TEST_F(LevelPanelTest, ATapOnALockedLevelShakesItWithASoundAndPlaysNothing) {
  OpenList();
  // The audio log grows for the whole run, so counting starts here to leave out sounds from
  // opening the list.
  const size_t before = g.audio().events().size();
  ASSERT_TRUE(TapLevel(4));
  EXPECT_TRUE(Button(4)->shaking());
  EXPECT_TRUE(g.Shown(paths::kLevelPanel));
  // The default of 1 lets this pass when the key was never written, which also means no other
  // level was chosen.
  EXPECT_EQ(g.prefs().GetInt("Level", 1), 1);
  int buzzes = 0;
  for (size_t i = before; i < g.audio().events().size(); ++i)
    buzzes += g.audio().events()[i].clip == "locked";
  EXPECT_EQ(buzzes, 1);
  g.Run(LevelBTN::kShakeSeconds + 0.1);
  EXPECT_FALSE(Button(4)->shaking());
  // The shake turns the button about z and must leave it upright.
  EXPECT_NEAR(Button(4)->transform().localEulerAngles().z, 0, 1e-3);
  // An unlocked level neither shakes nor buzzes: it plays.
  ASSERT_TRUE(TapLevel(1));
  EXPECT_FALSE(Button(1)->shaking());
  EXPECT_FALSE(g.Shown(paths::kLevelPanel));
}

TEST_F(LevelPanelTest, TheMouseWheelScrollsTheListUnderThePointer) {
  OpenList();
  auto* scroll = g.Comp<ScrollView>("UIPanel/LevelPanel/Scroll");
  // Without content taller than the view the offset could not leave 0, and the wheel checks would
  // mean nothing.
  ASSERT_GT(scroll->maxScrollOffset(), 0);
  Vec2 over;
  ASSERT_TRUE(g.game().ScreenPositionOf(*Button(7)->gameObject(), over));
  Input& input = g.game().input();
  // The pointer is moved without a press: the wheel acts on whatever lies under it.
  input.ScriptMove(over);
  input.QueueWheel(-3);  // three notches towards the user: down the list
  g.Frame();
  EXPECT_NEAR(scroll->scrollOffset(), 3 * UI::kWheelNotchUnits, 1);
  input.QueueWheel(2);
  g.Frame();
  // Three notches down and two back up leave 3 - 2 = 1 notch of offset.
  EXPECT_NEAR(scroll->scrollOffset(), UI::kWheelNotchUnits, 1);
  input.QueueWheel(50);  // past the top: held there
  g.Frame();
  EXPECT_EQ(scroll->scrollOffset(), 0);
}

}  // namespace
}  // namespace ink::testing
