// Pointer events, click bindings, the pressable switch and the over-widget test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/registry.h"
#include "ui_test_support.h"

using namespace ink;
using namespace ink::uitest;

namespace {

// Feeds pointer states to the UI at chosen screen points and reads from this log who received them
// and in what order. PressProbe records the press and release sent to a button's object,
// UiTestPanel records the operations that click bindings call, and listeners add their own
// entries. The fixture works through UiScene helpers or ProcessPointer, while the last test builds
// its own scene to go through the Input system. The log is shared by all tests here, so it has to
// be cleared before each.
std::vector<std::string> g_log;

// A screen component with operations that click bindings name.
class UiTestPanel : public Component {
  INK_COMPONENT(UiTestPanel)
 public:
  // Counted by Open alone, for tests that care how often a click got through and not about its
  // place in the log.
  int clicks = 0;
  void Open() {
    ++clicks;
    g_log.push_back(gameObject()->name() + ".Open");
  }
  void Close() { g_log.push_back(gameObject()->name() + ".Close"); }
};
// Bindings give the class and the operation as strings, and these registrations are what connects
// such names to the code above.
INK_REGISTER_COMPONENT(UiTestPanel);
INK_REGISTER_OPERATION(UiTestPanel, Open);
INK_REGISTER_OPERATION(UiTestPanel, Close);

// Press feedback in the manner of a shrinking button.
class PressProbe : public Component, public PointerDownHandler, public PointerUpHandler {
  INK_COMPONENT(PressProbe)
 public:
  // Logs the target carried by the event, not the probe's own object, so a test can see which
  // object the UI chose.
  void OnPointerDown(const PointerEventData& e) override { g_log.push_back("down " + e.target->name()); }
  void OnPointerUp(const PointerEventData& e) override { g_log.push_back("up " + e.target->name()); }
};

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }

  // A button in the middle of the screen (canvas 440..640 x 860..1060; pixels the same at 1080 x 1920).
  Button* MakeButton(const std::string& name = "play", Vec2 position = {0, 0}) {
    // The position is an offset from the middle of the canvas: {50, 0} moves the button to
    // 490..690 across.
    Button* b = s.ButtonAt(nullptr, name, {0.5f, 0.5f}, {200, 200}, position);
    b->gameObject()->AddComponent<PressProbe>();
    return b;
  }
  GameObject* Panel(const std::string& name) {
    GameObject* o = s.scene.CreateObject(name);
    o->AddComponent<UiTestPanel>();
    return o;
  }

  UiScene s;
  const Vec2 centre{540, 960};
};

TEST_F(ButtonTest, ClickRunsEveryBindingInOrderThenListeners) {
  Button* b = MakeButton();
  GameObject* home = Panel("home");
  GameObject* levels = Panel("levels");
  // The home binding appears twice on purpose: bindings run as listed, and repeated ones are not
  // merged.
  b->onClick = {
      {home, "UiTestPanel", "Open"}, {levels, "UiTestPanel", "Close"}, {home, "UiTestPanel", "Open"}};
  b->AddListener([] { g_log.push_back("listener"); });
  s.Tap(centre);
  EXPECT_EQ(g_log, (std::vector<std::string>{"down play", "up play", "home.Open", "levels.Close", "home.Open",
                                             "listener"}));
}

TEST_F(ButtonTest, BrokenBindingsAreLoggedAndSkipped) {
  Button* b = MakeButton();
  GameObject* home = Panel("home");
  GameObject* gone = Panel("gone");
  // In order: a target that will be destroyed, an operation that does not exist, a class the
  // object does not have, and a good binding. The good one stands last to show that the failures
  // before it do not stop the run.
  b->onClick = {{gone, "UiTestPanel", "Open"},
                {home, "UiTestPanel", "NoSuchOperation"},
                {home, "OtherClass", "Open"},
                {home, "UiTestPanel", "Open"}};
  s.scene.Destroy(gone);
  s.scene.Frame(0.016f);
  // Capture begins after the setup, so the three lines counted are those of the click, one for
  // each broken binding.
  LogCapture log;
  // Click reports that the button accepted the click, even though three of its four bindings
  // failed.
  EXPECT_TRUE(b->Click());
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(home->GetComponent<UiTestPanel>()->clicks, 1);
}

TEST_F(ButtonTest, PressableSwitchBlocksClicksButNotPressEventsAndGreysTheImage) {
  Button* b = MakeButton();
  GameObject* home = Panel("home");
  b->onClick = {{home, "UiTestPanel", "Open"}};
  EXPECT_EQ(b->CurrentTint(), b->normalColor);
  s.Press(centre);
  EXPECT_EQ(b->CurrentTint(), b->pressedColor);
  s.Release(centre);

  b->pressable = false;
  // The tint follows the switch at once, with no frame in between.
  EXPECT_EQ(b->CurrentTint(), b->disabledColor);
  EXPECT_LT(b->disabledColor.r, 1.0f);
  EXPECT_LT(b->disabledColor.a, 1.0f);
  s.Press(centre);
  EXPECT_EQ(b->CurrentTint(), b->disabledColor);  // no pressed look either
  s.Release(centre);
  // Calling Click directly is refused as well, so the switch guards more than the pointer route.
  // The one counted click dates from the release before the button was locked.
  EXPECT_FALSE(b->Click());
  EXPECT_EQ(home->GetComponent<UiTestPanel>()->clicks, 1);
  // A locked button still shrinks and sounds: its object gets the press and the release.
  EXPECT_EQ(g_log, (std::vector<std::string>{"down play", "up play", "home.Open", "down play", "up play"}));
}

TEST_F(ButtonTest, ReleaseOutsideTheButtonSendsUpButNoClick) {
  Button* b = MakeButton();
  GameObject* home = Panel("home");
  b->onClick = {{home, "UiTestPanel", "Open"}};
  s.Press(centre);
  // y = 400 lies well outside the button's 860..1060. The release still goes to the object that
  // took the press, but a click also needs the pointer to be over it.
  s.Hold({540, 400});
  s.Release({540, 400});
  EXPECT_EQ(g_log, (std::vector<std::string>{"down play", "up play"}));
  EXPECT_EQ(s.ui.pressedObject(), nullptr);
}

TEST_F(ButtonTest, TopmostWidgetTakesThePressAndLabelsPassItToTheirButton) {
  Button* below = MakeButton("below");
  Button* above = MakeButton("above", {50, 0});  // overlaps the right part of "below"
  GameObject* label = s.Widget(above->gameObject(), "label", {0.5f, 0.5f}, {200, 80});
  label->AddComponent<Text>()->SetText("Play");
  // "below" covers 440..640 across and "above" 490..690, so x = 600 hits both and the one created
  // later wins, while x = 450 hits "below" alone.
  s.Tap({600, 960});  // inside both and inside the label
  s.Tap({450, 960});  // only inside "below"
  EXPECT_EQ(g_log, (std::vector<std::string>{"down above", "up above", "down below", "up below"}));

  // A label that is a raycast target itself still passes the press up to its button.
  label->GetComponent<Text>()->raycastTarget = true;
  g_log.clear();
  s.Tap({600, 960});
  EXPECT_EQ(g_log, (std::vector<std::string>{"down above", "up above"}));

  // A higher sorting order puts a whole canvas on top.
  GameObject* top = s.scene.CreateObject("TopCanvas");
  top->AddComponent<Canvas>()->sortingOrder = 5;
  // 1080 x 300 in the middle also covers {450, 960}, the point that reached "below" a moment ago.
  Button* overlay = s.ButtonAt(top, "overlay", {0.5f, 0.5f}, {1080, 300});
  overlay->gameObject()->AddComponent<PressProbe>();
  s.canvas->sortingOrder = 1;
  g_log.clear();
  s.Tap({450, 960});
  EXPECT_EQ(g_log, (std::vector<std::string>{"down overlay", "up overlay"}));
  (void)below;
}

TEST_F(ButtonTest, OverWidgetTestFollowsVisibilityScaleAndRaycastFlags) {
  Button* b = MakeButton();
  // Canvas offsets count upwards and screen points downwards, so -600 puts the backdrop's centre
  // at y = 960 + 600 = 1560.
  GameObject* backdrop = s.Widget(nullptr, "backdrop", {0.5f, 0.5f}, {1080, 200}, {0, -600});
  Image* backdropImage = s.WithImage(backdrop, Color(0, 0, 0, 0));  // invisible, still a target
  struct Case {
    const char* what;
    Vec2 point;
    bool over;
  };
  // Runs no frame of its own, so each change below has to show in the very next query.
  auto check = [&](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(s.ui.IsPointerOverWidget(c.point), c.over);
    }
  };
  // The left and top edges belong to the button: 440 is inside and 439 is not. Alpha 0 does not
  // take the backdrop out of the test, only its raycast flag does.
  check({{"button", centre, true},
         {"button edge", {440, 860}, true},
         {"just outside", {439, 860}, false},
         {"empty screen", {100, 100}, false},
         {"transparent backdrop", {540, 1560}, true}});

  backdropImage->raycastTarget = false;
  b->transform().SetLocalScale({0, 0, 0});  // a popup before its entrance tween
  check({{"scaled to 0", centre, false}, {"not a raycast target", {540, 1560}, false}});

  b->transform().SetLocalScale({0.5f, 0.5f, 1});
  // Half scale leaves 490..590 across, so x = 445, inside at full size, is now outside.
  check({{"half scale, centre", centre, true}, {"half scale, old edge", {445, 960}, false}});

  b->transform().SetLocalScale({1, 1, 1});
  b->gameObject()->SetActive(false);
  check({{"inactive", centre, false}});
  b->gameObject()->SetActive(true);
  b->graphic()->SetEnabled(false);
  check({{"image disabled", centre, false}});
  b->graphic()->SetEnabled(true);
  s.canvas->SetEnabled(false);
  check({{"canvas disabled", centre, false}});
  s.canvas->SetEnabled(true);

  // The pointer form uses the last position the UI saw.
  s.Press({100, 100});
  EXPECT_FALSE(s.ui.IsPointerOverWidget());
  // A release moves the remembered position too, although the press began over empty screen.
  s.Release(centre);
  EXPECT_TRUE(s.ui.IsPointerOverWidget());
}

TEST_F(ButtonTest, CancelledPressEndsWithoutAClick) {
  Button* b = MakeButton();
  GameObject* home = Panel("home");
  b->onClick = {{home, "UiTestPanel", "Open"}};
  s.Press(centre);
  // The release is over the button and would normally click. The last flag marks it as cancelled,
  // so the object still gets its "up" and can undo its pressed look, but no binding runs.
  s.ui.ProcessPointer({false, false, true, centre, 0, true});  // the window lost focus
  EXPECT_EQ(g_log, (std::vector<std::string>{"down play", "up play"}));
  EXPECT_FALSE(b->isPressed());
}

TEST_F(ButtonTest, PointerSourceDrivesEventsEachFrame) {
  Button* b = MakeButton();
  GameObject* home = Panel("home");
  b->onClick = {{home, "UiTestPanel", "Open"}};
  // Press, hold, release, then an idle state. The held frame must add nothing to the log.
  std::vector<PointerState> script = {
      {true, true, false, centre, 3}, {false, true, false, centre, 3}, {false, false, true, centre, 3}, {}};
  size_t frame = 0;
  // The source refers to the local script and counter, so the scene must not run another frame
  // after this test body ends.
  s.ui.SetPointerSource([&](Scene&) { return frame < script.size() ? script[frame++] : PointerState{}; });
  for (int i = 0; i < 4; ++i) s.scene.Frame(1 / 60.0f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"down play", "up play", "home.Open"}));
}

TEST_F(ButtonTest, TapWithinOneFrameAndDestroyedTargetsAreSafe) {
  Button* b = MakeButton();
  GameObject* home = Panel("home");
  b->onClick = {{home, "UiTestPanel", "Open"}};
  s.ui.ProcessPointer({true, false, true, centre, 0});  // down and up between two frames
  EXPECT_EQ(home->GetComponent<UiTestPanel>()->clicks, 1);

  s.Press(centre);
  // Destroying the object between press and release must leave the UI with no pressed object and
  // must not count a second click.
  s.scene.Destroy(b->gameObject());
  s.scene.Frame(0.016f);
  s.Release(centre);  // nothing left to receive it
  EXPECT_EQ(home->GetComponent<UiTestPanel>()->clicks, 1);
  EXPECT_EQ(s.ui.pressedObject(), nullptr);
}

TEST(ButtonInputTest, TheInputSystemsPointerClicksAndAnswersTheOverWidgetTest) {
  // This test does not use the fixture, so it clears the shared log itself.
  g_log.clear();
  Scene scene;
  Input& input = scene.AddSystem<Input>();
  UI& ui = UI::Of(scene);
  ui.SetScreenSize({540, 960});
  GameObject* canvasObject = scene.CreateObject("Canvas");
  canvasObject->AddComponent<Canvas>();
  GameObject* o = scene.CreateObject("play", canvasObject);
  // At half the canvas's size in pixels, 200 units become 100 pixels around the middle {270, 480}.
  o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {200, 200});  // pixels 220..320 x 430..530
  o->AddComponent<Image>();
  o->AddComponent<PressProbe>();
  int clicks = 0;
  o->AddComponent<Button>()->AddListener([&] { ++clicks; });

  input.ScriptPress({300, 500});
  // Press and release are both queued before the first frame, yet that frame delivers only the
  // press. The release, and with it the click, arrives with the second.
  input.ScriptRelease();
  scene.Frame(1 / 60.0f);
  EXPECT_TRUE(ui.IsPointerOverWidget());
  EXPECT_EQ(g_log, (std::vector<std::string>{"down play"}));
  scene.Frame(1 / 60.0f);
  EXPECT_EQ(clicks, 1);
  // A press on empty screen reaches no probe, so the log stays as it was while the over-widget
  // answer changes to false.
  input.ScriptPress({20, 20});
  scene.Frame(1 / 60.0f);
  EXPECT_FALSE(ui.IsPointerOverWidget());
  EXPECT_EQ(g_log, (std::vector<std::string>{"down play", "up play"}));
}

}  // namespace
