// Widgets from a scene file: every UI field reads from JSON, click bindings name objects by id,
// and cloning a live button (as the level list does 113 times) keeps its bindings and look.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/scene/registry.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/scroll_view.h"
#include "ui_test_support.h"

using namespace ink;
using namespace ink::uitest;
namespace fs = std::filesystem;

namespace {

// Writes a screen description to a temporary directory, loads it through Assets, instantiates it
// into a Scene and clicks the result with pointer events. This component is the receiver at the
// end of that path: the JSON binding names it and its operation, and the count shows how many
// clicks arrived. The first test checks the loaded screen itself, the second clones its live play
// button into the scrolling grid and clicks the last copy. Both tests read the same JSON, so a
// change to its ids, names or sizes affects the numbers in each.
class UiTemplateScreen : public Component {
  INK_COMPONENT(UiTemplateScreen)
 public:
  int played = 0;
  void PlayLevel() { ++played; }
};
INK_REGISTER_COMPONENT(UiTemplateScreen);
// The names given here are the ones the JSON uses under "component" and "operation", so renaming
// the class or the method means changing the JSON too.
INK_REGISTER_OPERATION(UiTemplateScreen, PlayLevel);

// References go by "id" ("home", "content"), while the tests find objects by "name" ("Home",
// "List/Content"); the two differ in case. Inertia is switched off here because a ScrollView
// starts with it on, so a field that was not read would show.
const char* kScreen = R"json({
  "format": 1,
  "root": {
    "name": "UICanvas",
    "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "scaleMode": "ShrinkToFit",
                    "sortingOrder": 2}],
    "children": [
      {"name": "Home", "id": "home", "components": [{"type": "UiTemplateScreen"}]},
      {"name": "PlayBTN", "id": "play", "position": [0, -300], "scale": 1,
       "components": [
         {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
          "sizeDelta": [480, 160]},
         {"type": "Image", "sprite": "ui/button_primary.svg", "color": "#FFFFFF", "preserveAspect": false,
          "raycastTarget": true, "slice": {"left": 40, "right": 40, "top": 40, "bottom": 40}},
         {"type": "Button", "pressable": true,
          "onClick": [{"target": "home", "component": "UiTemplateScreen", "operation": "PlayLevel"}],
          "disabledColor": [0.5, 0.5, 0.5, 0.5]}
       ],
       "children": [
         {"name": "Label", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Text", "text": "Play", "fontSize": 64, "alignment": "MiddleCenter", "bold": true,
            "wrap": false, "bestFit": true, "color": [1, 1, 1, 1]}
         ]}
       ]},
      {"name": "List", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.4], "sizeDelta": [0, 0]},
         {"type": "ScrollView", "content": "content", "inertia": false, "decelerationRate": 0.2}
       ],
       "children": [
         {"name": "Content", "id": "content", "components": [
           {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]},
           {"type": "GridLayout", "cellSize": [200, 200], "spacing": [40, 40], "columns": 4,
            "padding": {"top": 40}, "childAlignment": "UpperCenter"}
         ]}
       ]}
    ]
  }
})json";

class UiTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture's address is part of the name, so two fixtures alive in one process never share
    // a directory.
    dir = fs::temp_directory_path() /
          ("ink_ui_tpl_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           std::to_string(reinterpret_cast<uintptr_t>(this)));
    // The stream below does not create directories, so "ui" has to exist first.
    fs::create_directories(dir / "ui");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before a
    // test loads the file.
    std::ofstream(dir / "ui" / "Screen.json") << kScreen;
  }
  // Runs after a failed ASSERT as well, and after the test's own Assets object is gone.
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(UiTemplateTest, ScreenFromAFileLaysOutAndClicksThroughItsBinding) {
  Assets assets(dir);
  LoadResult screen = assets.LoadTemplate("ui/Screen");
  // A failed load ends the test here, before the template is dereferenced, and prints the first
  // error if there is one.
  ASSERT_TRUE(screen) << (screen.errors.empty() ? "" : screen.errors.front());

  Scene scene;
  UI& ui = UI::Of(scene);
  // Half the reference size, so one pixel is two canvas units and the rect below is in halved
  // numbers.
  ui.SetScreenSize({540, 960});
  GameObject* root = Instantiate(*screen, scene);
  ASSERT_NE(root, nullptr);
  GameObject* play = root->FindChild("PlayBTN");
  auto* button = play->GetComponent<Button>();
  // ASSERT rather than EXPECT, because the next line indexes the first binding.
  ASSERT_EQ(button->onClick.size(), 1u);
  EXPECT_EQ(button->onClick[0].target.get(), root->FindChild("Home"));
  EXPECT_EQ(play->GetComponent<Image>()->slice.left, 40);
  EXPECT_EQ(play->FindChild("Label")->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, 2);

  // "position" of the node is the anchored position: 300 units below the centre.
  Rect r = play->GetComponent<RectTransform>()->screenRect();
  // The width is 480 / 2 = 240 around x 270, so the left edge is 150. The centre lies 150 pixels
  // below 480, at 630, and half the height of 80 above that is 590.
  EXPECT_FLOAT_EQ(r.x, 150);
  EXPECT_FLOAT_EQ(r.y, 590);
  EXPECT_FLOAT_EQ(r.width, 240);

  Vec2 centre = r.center();
  // A press and then a release at the same point make one click. List spans canvas y 0 to 768 and
  // so covers the button's centre at 660, but it has no Image and its content is empty, and the
  // click must still reach the button.
  ui.ProcessPointer({true, true, false, centre, 0});
  ui.ProcessPointer({false, false, true, centre, 0});
  EXPECT_EQ(root->FindChild("Home")->GetComponent<UiTemplateScreen>()->played, 1);

  auto* list = root->FindChild("List")->GetComponent<ScrollView>();
  EXPECT_EQ(list->content.get(), root->FindChild("List/Content"));
  EXPECT_FALSE(list->inertia);
}

// Home lies outside the cloned subtree, so a copy's binding must still point at that same object.
// Label lies inside it, so each copy brings its own.
TEST_F(UiTemplateTest, ClonedButtonsKeepBindingsToObjectsOutsideTheCopy) {
  Assets assets(dir);
  LoadResult screen = assets.LoadTemplate("ui/Screen");
  ASSERT_TRUE(screen);
  Scene scene;
  UI& ui = UI::Of(scene);
  GameObject* root = Instantiate(*screen, scene);
  GameObject* templateButton = root->FindChild("PlayBTN");
  GameObject* content = root->FindChild("List/Content");
  // The original button stays a sibling of List, so content holds nothing but the 113 copies.
  for (int i = 1; i <= 113; ++i) Instantiate(*templateButton, content);
  ASSERT_EQ(content->childCount(), 113u);
  auto* scroll = root->FindChild("List")->GetComponent<ScrollView>();

  GameObject* last = content->child(112);
  EXPECT_EQ(last->GetComponent<Button>()->onClick[0].target.get(), root->FindChild("Home"));
  EXPECT_EQ(last->FindChild("Label")->GetComponent<Text>()->text(), "Play");
  // Grid cells: 4 columns of 200, the last (row 29, first column) at the bottom once scrolled there.
  scroll->SetScrollOffset(1e9f);
  // Read after scrolling: the huge offset is clamped to the end of the list, and a rect taken
  // earlier would be out of date.
  Rect cell = last->GetComponent<RectTransform>()->canvasRect();
  Rect view = root->FindChild("List")->GetComponent<RectTransform>()->canvasRect();
  // The JSON sets only the top padding, so the last row rests directly on the view's bottom edge.
  EXPECT_NEAR(cell.y, view.y, 0.01f);  // no bottom padding
  EXPECT_NEAR(cell.x, 80, 0.01f);      // (1080 - 920) / 2
  // The cell has to be scrolled into view by now, since hits outside the viewport are clipped.
  ui.ProcessPointer({true, true, false, last->GetComponent<RectTransform>()->screenRect().center(), 0});
  ui.ProcessPointer({false, false, true, last->GetComponent<RectTransform>()->screenRect().center(), 0});
  // The count is on the one Home object, so 1 means the click went through the copy's binding, and
  // once only.
  EXPECT_EQ(root->FindChild("Home")->GetComponent<UiTemplateScreen>()->played, 1);
}

}  // namespace
