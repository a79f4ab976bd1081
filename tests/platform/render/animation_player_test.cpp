// AnimationPlayer: speed 0 holds the pose, 1 plays; looping, the end of a clip, colour keys and
// unknown clips.
#include "platform/render/animation_player.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"

using namespace ink;

namespace {

constexpr float kDt = 0.05f;

class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() {
    scene.AddSystem<RenderSystem>();
    root = scene.CreateObject("enemy");
    arm = scene.CreateObject("arm", scene.CreateObject("body", root));
    arm->AddComponent<SpriteRenderer>();
    // The scope stays open until the constructor ends, so the clips and the starting clip name are
    // filled in before it closes.
    Scene::ConstructionScope building(scene);
    player = root->AddComponent<AnimationPlayer>();
    AnimationClip swing;
    swing.name = "swing";
    swing.loop = false;
    AnimationTrack move{"body/arm", AnimatedProperty::Position, {{0, {0, 0, 0}}, {1, {2, 0, 0}}}};
    AnimationTrack turn{"body/arm", AnimatedProperty::EulerAngles, {{0, {0, 0, 0}}, {1, {0, 0, 90}}}};
    // Both keys are red and only alpha runs from 1 to 0, so halfway through the clip it must read
    // 0.5.
    AnimationKey red{0, {}, {1, 0, 0, 1}}, clear{1, {}, {1, 0, 0, 0}};
    AnimationTrack fade{"body/arm", AnimatedProperty::Color, {red, clear}};
    swing.tracks = {move, turn, fade};
    AnimationClip idle;
    idle.name = "idle";
    idle.loop = true;
    // An empty path animates the player's own object. The first and last keys are equal, so the
    // loop wraps without a jump in scale.
    idle.tracks = {{"", AnimatedProperty::Scale, {{0, {1, 1, 1}}, {0.5f, {2, 2, 2}}, {1, {1, 1, 1}}}}};
    player->clips = {swing, idle};
    player->clip = "swing";
  }
  void Run(float seconds) {
    // Rounding guards the frame count against float error: 0.05 has no exact binary form, so
    // truncating a quotient just under 25 would lose a frame.
    int n = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < n; ++i) scene.Frame(kDt);
  }
  float ArmX() const { return arm->transform().localPosition().x; }

  Scene scene;
  GameObject* root = nullptr;
  GameObject* arm = nullptr;
  AnimationPlayer* player = nullptr;
};

TEST_F(AnimationTest, SpeedZeroHoldsThePoseAndSpeedOnePlays) {
  player->speed = 0;
  Run(1.0f);
  EXPECT_FLOAT_EQ(player->time(), 0);
  EXPECT_FLOAT_EQ(ArmX(), 0);
  player->speed = 1;  // as a bomb does when it goes off
  Run(0.5f);
  // Ten frames reach the middle of the one-second clip, and linear blending gives x = 1 of 2, 45
  // of 90 degrees and half the alpha.
  EXPECT_NEAR(player->time(), 0.5f, 1e-4f);
  EXPECT_NEAR(ArmX(), 1.0f, 1e-4f);
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 45, 1e-2f);
  EXPECT_NEAR(arm->GetComponent<SpriteRenderer>()->color.a, 0.5f, 1e-4f);
  player->speed = 0;  // held mid-way
  Run(1.0f);
  EXPECT_NEAR(ArmX(), 1.0f, 1e-4f);
  EXPECT_FALSE(player->finished());
  player->speed = 2;
  // Half a second at speed 2 adds 1.0 to the 0.5 already played. That passes the end at 1, so the
  // time stops there and the clip counts as finished.
  Run(0.5f);
  EXPECT_TRUE(player->finished());
  EXPECT_NEAR(ArmX(), 2.0f, 1e-4f);
  Run(1.0f);  // a finished clip keeps its last pose
  EXPECT_NEAR(ArmX(), 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(player->time(), 1.0f);
}

TEST_F(AnimationTest, LoopingClipsWrapAndPlayRestarts) {
  ASSERT_TRUE(player->Play("idle"));
  Run(1.25f);
  // 1.25 s wraps to 0.25, halfway between the keys at 0 and 0.5, hence a scale of 1.5.
  EXPECT_NEAR(player->time(), 0.25f, 1e-3f);
  EXPECT_NEAR(root->transform().localScale().x, 1.5f, 1e-3f);
  EXPECT_FALSE(player->finished());
  ASSERT_TRUE(player->Play("swing"));
  EXPECT_FLOAT_EQ(player->time(), 0);
  EXPECT_FLOAT_EQ(ArmX(), 0) << "Play applies the first pose at once";
}

TEST_F(AnimationTest, UnknownClipsAndMissingChildrenAreLoggedNotFatal) {
  LogCapture log;
  EXPECT_FALSE(player->Play("dance"));
  // A failed Play leaves the current clip in place.
  EXPECT_EQ(player->currentClip(), "swing");
  AnimationClip lost;
  lost.name = "lost";
  lost.tracks = {{"no/such/child", AnimatedProperty::Position, {{0, {1, 1, 1}}, {1, {2, 2, 2}}}}};
  player->clips.push_back(lost);
  EXPECT_TRUE(player->Play("lost"));
  Run(0.5f);
  EXPECT_TRUE(log.Contains("AnimationPlayer on 'enemy' has no clip 'dance'"));
  int missing = 0;
  for (const auto& l : log.lines()) missing += l.text.find("no child 'no/such/child'") != std::string::npos;
  // The track is applied on each of the ten frames, but its missing child may be reported only
  // once.
  EXPECT_EQ(missing, 1);
}

}  // namespace
