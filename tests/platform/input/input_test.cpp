// Input: the primary pointer seen frame by frame from scripted, mouse and touch events.
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene.h"

using namespace ink;

namespace {

// Records what a game component sees of the pointer in each Update.
class PointerProbe : public Component {
  INK_COMPONENT(PointerProbe)
 public:
  // One line per Update, in the fixed order down, held, up, then the position cut to whole
  // numbers. A press at (10, 20) reads "down held 10,20", and a release has "up" without "held".
  std::vector<std::string> seen;
  void Update() override {
    Input* in = scene().GetSystem<Input>();
    std::string s;
    if (in->GetPointerDown()) s += "down ";
    if (in->GetPointer()) s += "held ";
    if (in->GetPointerUp()) s += "up ";
    Vec2 p = in->pointerPosition();
    s += std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    seen.push_back(s);
  }
};

class InputTest : public ::testing::Test {
 protected:
  InputTest() : input(scene.AddSystem<Input>()) {
    probe = scene.CreateObject("probe")->AddComponent<PointerProbe>();
  }
  void Frame() { scene.Frame(1 / 60.0f); }
  // Needs at least one Frame() in which the probe updated, since back() on an empty vector is
  // undefined.
  std::string Last() const { return probe->seen.back(); }

  // Declared before `input`, because members are initialised in declaration order and the
  // initialiser of `input` already calls AddSystem on the scene.
  Scene scene;
  Input& input;
  PointerProbe* probe = nullptr;
};

TEST_F(InputTest, ScriptedPressMoveReleaseAreSeenInTheirFrames) {
  Frame();  // the probe's first update
  input.ScriptPress({10, 20});
  Frame();
  EXPECT_EQ(Last(), "down held 10,20");
  EXPECT_EQ(input.fingerId(), Input::kMouseId);
  // Both moves land in the same frame, so the probe sees the last position and never 15,25.
  input.ScriptMove({15, 25});
  input.ScriptMove({30, 40});
  Frame();
  EXPECT_EQ(Last(), "held 30,40");
  Frame();
  EXPECT_EQ(Last(), "held 30,40");
  input.ScriptRelease({35, 45});
  Frame();
  EXPECT_EQ(Last(), "up 35,45");
  Frame();
  EXPECT_EQ(Last(), "35,45");
}

// Five queued events take four frames: a release waits for the frame after its press, and a new
// press waits for the frame after that release. Moves join the press they follow, which is why the
// first line reads 6,6 and not 5,5.
TEST_F(InputTest, ATapWithinOneFrameIsDownThenUpInTheNext) {
  Frame();
  input.ScriptPress({5, 5});
  input.ScriptMove({6, 6});
  input.ScriptRelease({7, 7});
  input.ScriptPress({50, 50});  // a second tap queued behind
  input.ScriptRelease();
  Frame();
  EXPECT_EQ(Last(), "down held 6,6");
  Frame();
  EXPECT_EQ(Last(), "up 7,7");
  Frame();
  EXPECT_EQ(Last(), "down held 50,50");
  Frame();
  EXPECT_EQ(Last(), "up 50,50");
  EXPECT_EQ(input.pendingEvents(), 0u);
}

TEST_F(InputTest, WorldPositionsGoThroughTheActiveCamera) {
  scene.AddSystem<RenderSystem>().SetScreenSize(1080, 1920);
  Camera* cam = scene.CreateObject("cam")->AddComponent<Camera>();
  cam->orthographicSize = 10;  // 96 pixels per unit
  // World (1, 2) is 96 pixels right of the screen centre (540, 960) and 192 above it. Screen y
  // grows downwards, so the 192 is subtracted.
  input.ScriptPressWorld({1, 2});
  Frame();
  EXPECT_EQ(input.pointerPosition(), (Vec2{540 + 96, 960 - 192}));
  EXPECT_NEAR(cam->ScreenToWorld(input.pointerPosition()).x, 1, 1e-4f);
  // Half the width is 540 / 96 = 5.625 units and half the height is 10, so this world point is the
  // top left corner, pixel (0, 0).
  input.ScriptReleaseWorld({-5.625f, 10});
  Frame();
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_NEAR(input.pointerPosition().x, 0, 1e-3f);
  EXPECT_NEAR(input.pointerPosition().y, 0, 1e-3f);
}

TEST_F(InputTest, TheFirstFingerOwnsThePointerUntilItLifts) {
  // The event ids are arbitrary large numbers. The test expects small finger ids instead: 1001 is
  // reported as finger 0.
  auto finger = [](PointerEvent::Kind k, int64_t id, Vec2 p) { return PointerEvent{k, p, id, true, false}; };
  using K = PointerEvent::Kind;
  input.Queue(finger(K::Press, 1001, {100, 100}));
  Frame();
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_TRUE(input.pointerIsTouch());
  EXPECT_EQ(input.fingerId(), 0);
  input.Queue(finger(K::Press, 2002, {500, 500}));  // second finger
  input.Queue(finger(K::Move, 2002, {510, 510}));
  // Queued behind the second finger's events, yet this is the move the pointer must follow. The
  // other finger still counts in touchCount().
  input.Queue(finger(K::Move, 1001, {120, 130}));
  Frame();
  EXPECT_FALSE(input.GetPointerDown());
  EXPECT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.pointerPosition(), (Vec2{120, 130}));
  input.Queue(finger(K::Release, 2002, {510, 510}));
  Frame();
  EXPECT_TRUE(input.GetPointer()) << "the second finger's lift is not the pointer's";
  EXPECT_EQ(input.touchCount(), 1);
  input.Queue(finger(K::Release, 1001, {125, 135}));
  Frame();
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_EQ(input.touchCount(), 0);
  // A later touch gets the lowest free id again.
  input.Queue(finger(K::Press, 3003, {1, 1}));
  Frame();
  EXPECT_EQ(input.fingerId(), 0);
}

TEST_F(InputTest, TheMouseMovesThePointerWhileUpAndCancelLetsGo) {
  // No id or touch flag is given, so the event's defaults stand, and those describe the mouse.
  input.Queue({PointerEvent::Kind::Move, {40, 60}});
  Frame();
  EXPECT_EQ(input.pointerPosition(), (Vec2{40, 60}));
  EXPECT_FALSE(input.GetPointer());
  input.Queue({PointerEvent::Kind::Press, {41, 61}});
  Frame();
  input.CancelPointer();  // the window lost focus
  Frame();
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_EQ(input.pointerPosition(), (Vec2{41, 61})) << "let go where it was";
  // A release with nothing held changes nothing.
  input.Queue({PointerEvent::Kind::Release, {0, 0}});
  Frame();
  EXPECT_FALSE(input.GetPointerUp());
}

}  // namespace
