// Press feedback: a pressed button shrinks to 80 % of its rest size and plays "button"; released,
// it grows back. Also the frame-rate target.
#include "screens/button_effect.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "screens/audio_controll.h"
#include "screens_test_support.h"

namespace ink::testing {
namespace {

class ButtonEffectTest : public ::testing::Test {
 protected:
  // A bare button with the effect on a canvas of its own, at rest scale `rest`.
  GameObject* MakeButton(Vec3 rest) {
    GameObject* canvas = g.scene().CreateObject("TestCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 50;
    GameObject* b = g.scene().CreateObject("TestBTN", canvas);
    b->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {300, 300});
    b->AddComponent<Image>();
    b->AddComponent<Button>();
    b->transform().SetLocalScale(rest);
    b->AddComponent<ButtonEffect>();
    return b;
  }
  int ButtonSounds() {
    int n = 0;
    for (const std::string& c : g.audio().Played()) n += c == "button";
    return n;
  }
  void PressAt(GameObject* b) {
    Vec2 at;
    ASSERT_TRUE(g.game().ScreenPositionOf(*b, at));
    g.game().input().ScriptPress(at);
    g.Frame();
  }

  ScreensAssets assets;
  MainGame g;
};

TEST_F(ButtonEffectTest, ShrinksFromItsRestScaleAndComesBack) {
  struct Case {
    Vec3 rest, pressed;
  };
  for (const Case& c : {Case{{1, 1, 1}, {0.8f, 0.8f, 0.8f}}, Case{{2, 2, 1}, {1.6f, 1.6f, 0.8f}}}) {
    GameObject* b = MakeButton(c.rest);
    const int sounds = ButtonSounds();
    PressAt(b);
    EXPECT_EQ(ButtonSounds(), sounds + 1);
    g.Run(0.2);
    Vec3 s = b->transform().localScale();
    EXPECT_NEAR(s.x, c.pressed.x, 1e-5);
    EXPECT_NEAR(s.y, c.pressed.y, 1e-5);
    EXPECT_NEAR(s.z, c.pressed.z, 1e-5);
    // A second press still shrinks to the same size, never below it.
    g.Release();
    g.Run(0.2);
    EXPECT_EQ(b->transform().localScale(), c.rest);
    PressAt(b);
    g.Run(0.3);
    EXPECT_NEAR(b->transform().localScale().x, c.pressed.x, 1e-5);
    g.Release();
    g.Run(0.3);
    EXPECT_EQ(b->transform().localScale(), c.rest);
    g.scene().Destroy(b->parent());
    g.Frame();
  }
}

TEST_F(ButtonEffectTest, QuickTapEndsAtRestSize) {
  GameObject* b = MakeButton({1, 1, 1});
  PressAt(b);
  g.Frames(3);  // 0.05 s
  g.Release();
  g.Run(0.1);
  EXPECT_LT(b->transform().localScale().x, 1.0f);  // still growing back
  g.Run(0.2);
  EXPECT_EQ(b->transform().localScale(), Vec3(1, 1, 1));
}

TEST_F(ButtonEffectTest, WithSoundOffAPressShrinksSilently) {
  AudioControll::instance->soundon = false;
  GameObject* b = MakeButton({1, 1, 1});
  const int sounds = ButtonSounds();
  PressAt(b);
  g.Run(0.25);
  EXPECT_NEAR(b->transform().localScale().x, 0.8f, 1e-5);
  EXPECT_EQ(ButtonSounds(), sounds);
}

TEST_F(ButtonEffectTest, TheScenesButtonsCarryTheEffect) {
  for (const std::string& path :
       {paths::kPlay, paths::kSettingsButton, paths::kStarCounter, paths::kHintButton, paths::kSkipButton,
        paths::kReplayButton, paths::kLevelsButton, paths::kNextButton, paths::kRetryButton,
        paths::kMusicToggle, paths::kSoundToggle, paths::kAddStar})
    EXPECT_NE(g.Comp<ButtonEffect>(path), nullptr) << path;
  // The play button at home, pressed and held.
  g.Press(paths::kPlay);
  g.Run(0.25);
  EXPECT_NEAR(g.Get(paths::kPlay)->transform().localScale().x, 0.8f, 1e-5);
}

}  // namespace
}  // namespace ink::testing
