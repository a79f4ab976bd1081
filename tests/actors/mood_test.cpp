// Character expressions: the rule as a table, and in a played fixture level the faces, the death
// read and the living figure getting up at a win.
#include "actors/mood.h"

#include <gtest/gtest.h>

#include <cmath>

#include "actors/player.h"
#include "actors/stick_man.h"
#include "flow/flow_test_support.h"
#include "platform/physics/body.h"
#include "platform/render/particle_effect.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"

using namespace ink;
using namespace ink::testing;

namespace {

// Checks the choice of a face at two levels. A table feeds MoodRule one made-up MoodSense per row,
// with no scene involved. The played tests then load a small level with one figure, start the run
// with CheckVictory, step the world and read the resulting expression, along with the head sprite,
// pose or colour where these matter. They share a fixture whose Load must come first, because it
// sets the figure pointer that its helpers follow.
struct RuleCase {
  const char* name;
  MoodSense sense;
  Expression expect;
};

// Arguments follow the column order of the table below. A positive `closing` means the hazard
// approaches, a negative one that it moves away.
MoodSense Sense(bool alive, bool limp, bool released, bool won, float distance, float closing) {
  MoodSense s;
  s.alive = alive;
  s.limp = limp;
  s.released = released;
  s.won = won;
  s.hazardDistance = distance;
  s.closingSpeed = closing;
  return s;
}

class ExpressionRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ExpressionRule, PicksTheFace) { EXPECT_EQ(MoodRule::For(GetParam().sense), GetParam().expect); }

constexpr float kFar = 100;
// Rows with several flags set pin the precedence: Dead beats Happy, Happy beats Hurt, and Hurt
// beats Afraid. The others pin the edges: a still hazard at exactly kNear frightens but not one
// 0.1 further out, and at distance 4 a closing speed of 3 frightens while -3 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionRule,
    ::testing::Values(
        RuleCase{"CalmBeforeTheReleaseEvenBesideAHazard", Sense(true, false, false, false, 0.5f, 0),
                 Expression::Calm},
        RuleCase{"CalmWhenNothingIsNear", Sense(true, false, true, false, kFar, 0), Expression::Calm},
        RuleCase{"AfraidOfAHazardWithinReach", Sense(true, false, true, false, MoodRule::kNear, 0),
                 Expression::Afraid},
        RuleCase{"CalmJustOutOfReachOfAStillHazard",
                 Sense(true, false, true, false, MoodRule::kNear + 0.1f, 0), Expression::Calm},
        RuleCase{"AfraidOfOneClosingInFromAfar", Sense(true, false, true, false, 4, 3), Expression::Afraid},
        RuleCase{"CalmWhenItMovesAway", Sense(true, false, true, false, 4, -3), Expression::Calm},
        RuleCase{"CalmWhenItClosesBeyondWatch", Sense(true, false, true, false, MoodRule::kWatch + 1, 9),
                 Expression::Calm},
        RuleCase{"HurtWhenLimpEvenWithAHazardNear", Sense(true, true, true, false, 0.5f, 5),
                 Expression::Hurt},
        RuleCase{"DeadOverEverything", Sense(false, true, true, true, 0.5f, 5), Expression::Dead},
        RuleCase{"HappyAtAWin", Sense(true, false, true, true, 0.5f, 5), Expression::Happy},
        RuleCase{"HappyAtAWinWhileLimp", Sense(true, true, true, true, kFar, 0), Expression::Happy}),
    [](const auto& info) { return std::string(info.param.name); });

// A figure on the ground of an empty level that always wins, and optionally a deadly weight.
class MoodTest : public ::testing::Test {
 protected:
  FixtureAssets assets;
  PlayWorld world;
  GameObject* man = nullptr;

  // `extra` is spliced into the children array right after the figure, so it must be empty or
  // begin with a comma.
  void Load(const std::string& extra = "") {
    // The ground is centred at y = -5 and 2 high, so its top is at -4. The figure at -3.05
    // therefore starts with its centre 0.95 above the ground, the standing height the win test
    // expects again.
    assets.WriteLevel(1, R"({"format": 1, "root": {"name": "Level1", "components": [{"type": "Level"}],
        "children": [
          {"name": "Ground", "layer": "Ground", "position": [0, -5], "components": [{"type": "BoxCollider", "size": [11.25, 2]}]},
          {"name": "Man", "prefab": "prefabs/StickMan", "position": [0, -3.05]})" +
                             extra + "]}}");
    world.data->SetLevel(1);
    world.flow->LoadLevel();
    world.Frames(1);
    // Child 0 is the ground and child 1 the figure, so objects in `extra` must stay behind them.
    man = world.flow->level->gameObject()->child(1);
  }
  Mood* mood() const { return man->GetComponent<Mood>(); }
  std::string HeadSprite() const { return man->child(0)->GetComponent<SpriteRenderer>()->sprite; }
};

TEST_F(MoodTest, AWeightFallingOnTheFigureFrightensThenKillsAndDrainsIt) {
  // The "Finish" tag is what makes the weight deadly; it starts about 6 units above the figure,
  // which leaves time for fear to show.
  Load(R"(, {"name": "Weight", "tag": "Finish", "position": [0, 3],
             "components": [{"type": "Body", "mass": 3}, {"type": "BoxCollider", "size": [0.9, 0.8]}]})");
  EXPECT_EQ(mood()->expression(), Expression::Calm);
  EXPECT_EQ(HeadSprite(), "character/head.svg");
  world.flow->CheckVictory();
  bool wasAfraid = false;
  // Ends at death or after 120 frames, so a weight that misses fails the assertion below instead
  // of looping forever. Fear is latched because death replaces that face.
  for (int i = 0; i < 120 && man->GetComponent<Player>()->Life; ++i) {
    world.Frames(1);
    wasAfraid = wasAfraid || mood()->expression() == Expression::Afraid;
  }
  EXPECT_TRUE(wasAfraid);
  ASSERT_FALSE(man->GetComponent<Player>()->Life);
  // The loop stops as soon as Life is false, so one more frame lets the face and colour follow.
  world.Frames(1);
  EXPECT_EQ(mood()->expression(), Expression::Dead);
  EXPECT_EQ(HeadSprite(), "character/head_dead.svg");
  const Color torso = man->GetComponent<SpriteRenderer>()->color;
  EXPECT_LT(torso.r, 0.7f);  // drained from white
  // Red and blue staying close means the torso faded towards grey and did not take on a tint.
  EXPECT_NEAR(torso.r, torso.b, 0.1f);
  int bursts = 0;
  for (ParticleEffect* fx : world.scene.FindObjectsOfType<ParticleEffect>())
    bursts += fx->gameObject()->name() == "DeathBurst";
  EXPECT_EQ(bursts, 1);
}

TEST_F(MoodTest, ALimpLivingFigureLooksHurtAndGetsUpHappyAtTheWin) {
  Load();
  StickMan* stickman = man->GetComponent<StickMan>();
  // Going limp while still alive is what the rule reads as Hurt.
  stickman->UnLockRigibody();
  // Knocked over sideways: it crumples onto the ground.
  for (const Ref<Body>& b : stickman->bodies()) b->SetVelocity({4, 0});
  world.flow->CheckVictory();
  world.Run(1.0);
  EXPECT_EQ(mood()->expression(), Expression::Hurt);
  EXPECT_EQ(HeadSprite(), "character/head_hurt.svg");
  EXPECT_LT(man->child(0)->transform().position().y, -3.4f);  // the head lies low, near the ground
  // This brings the run to 5.2 seconds since CheckVictory. The hurt face has to be read before it,
  // since a win makes even a limp figure happy.
  world.Run(4.2);                                             // the verdict
  ASSERT_EQ(world.flow->verdict(), GamePlayControll::Verdict::Won);
  // The extra 0.1 s lets the stand-up finish before the pose is measured.
  world.Run(StickMan::kStandUpSeconds + 0.1f);
  EXPECT_EQ(mood()->expression(), Expression::Happy);
  EXPECT_EQ(HeadSprite(), "character/head_happy.svg");
  EXPECT_TRUE(stickman->stoodUp());
  EXPECT_LT(std::fabs(man->transform().rotation2D()), 1.0f);
  // Standing on the ground's top (y = -4): the torso's centre 0.95 above the feet.
  EXPECT_NEAR(man->transform().position().y, -4 + 0.95f, 0.12f);
  const Vec3 head = man->child(0)->transform().position();
  // The checks above cover only the torso; this one shows that the head came up with it.
  EXPECT_GT(head.y, man->transform().position().y + 0.3f);
}

TEST_F(MoodTest, ADeadFigureStaysDownAtAWin) {
  Load();
  Player* player = man->GetComponent<Player>();
  // Life is cleared directly, without a contact, so the figure is already dead when the run
  // starts.
  player->Life = false;
  man->GetComponent<StickMan>()->UnLockRigibody();
  world.flow->CheckVictory();
  world.Run(5.6);
  ASSERT_EQ(world.flow->verdict(), GamePlayControll::Verdict::Won);  // the plain script judges nothing
  // The level is won, yet Dead still outranks Happy, as in the table.
  EXPECT_EQ(mood()->expression(), Expression::Dead);
  EXPECT_FALSE(man->GetComponent<StickMan>()->stoodUp());
}

}  // namespace
