// Attacker levels: the enemy's charge from a standstill with its late sword swing, the enemy held
// still (or everything kinematic) at creation, and the tornado's push on every physics step.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "levels/bombs_attackers_cars_goals/bombs_attackers_cars_goals_test.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/render/animation_player.h"

using namespace ink;
using namespace ink::testing;

namespace {

constexpr float kEnemyMass = 10;  // as the fixtures give it

struct ChargeCase {
  int level;
  const char* layout;
  const char* fields;
  float force;  // the one sideways push
  float swing;  // seconds from the push to the animation and "sword"; < 0: neither
  bool sword;   // a Sword body switched on at the release
};
std::ostream& operator<<(std::ostream& out, const ChargeCase& c) { return out << "Level" << c.level; }

class Charge : public LevelsB, public ::testing::WithParamInterface<ChargeCase> {};

// Whatever the enemy was doing, its velocity is zeroed before the push, so the push alone sets
// its speed: force x step / mass, and it stays so (weightless, nothing in the way).
TEST_P(Charge, PushesTheEnemyFromAStandstillAndSwingsLater) {
  const ChargeCase& c = GetParam();
  LoadLayout(c.level, c.layout, c.fields);
  Body* enemy = Get("Enemy");
  Body* sword = Get("Sword");
  ASSERT_TRUE(enemy && sword);
  auto* animation = Get<AnimationPlayer>("Enemy");

  enemy->SetVelocity({-7, 3});
  world.journal.lines.clear();
  Release();
  EXPECT_EQ(enemy->bodyType(), BodyType::Dynamic);
  EXPECT_TRUE(enemy->simulated());
  EXPECT_EQ(sword->simulated(), c.sword);

  double swungAt = -1;
  while (SinceRelease() < 1.0) {
    world.Frames(1);
    if (swungAt < 0 && world.journal.Count("sound sword") > 0) {
      swungAt = SinceRelease();
      if (animation) {
        EXPECT_EQ(animation->speed, 1.f) << "the animation starts with the sound";
      }
    } else if (swungAt < 0 && animation) {
      EXPECT_EQ(animation->speed, 0.f);
    }
    if (SinceRelease() > 0.1) {
      EXPECT_NEAR(enemy->velocity().x, c.force * kStep / kEnemyMass, 1e-3);
      EXPECT_NEAR(enemy->velocity().y, 0, 1e-4);
    }
  }
  if (c.swing < 0) {
    EXPECT_LT(swungAt, 0) << "no sound in this level";
  } else {
    // The push comes at the end of the release frame, the swing `swing` seconds after it.
    EXPECT_NEAR(swungAt, c.swing, 2.5 / 60);
    EXPECT_EQ(world.journal.Count("sound sword"), 1);
  }
}

constexpr const char* kEnemy = R"(, "Enemy": "enemy", "enemyanim": "enemy")";
constexpr const char* kEnemyAndSword = R"(, "Enemy": "enemy", "enemyanim": "enemy", "Sword": "sword")";
constexpr const char* kBody = R"(, "Enemybd": "enemy")";
constexpr const char* kBodyAndSword = R"(, "Sword": "sword", "Enemybd": "enemy")";

INSTANTIATE_TEST_SUITE_P(Levels, Charge,
                         ::testing::Values(ChargeCase{16, "charge_figure", kEnemy, 3000, 0.5f, false},
                                           ChargeCase{40, "charge_figure", kEnemyAndSword, 10000, 0.25f,
                                                      true},
                                           ChargeCase{51, "charge_body", kBodyAndSword, -5000, -1, true},
                                           ChargeCase{83, "charge_body", kBody, 5000, -1, false},
                                           ChargeCase{99, "charge_body", kBody, -5000, -1, false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class StilledEnemy : public LevelsB, public ::testing::WithParamInterface<ChargeCase> {};

// Levels 16 and 40: the enemy hangs as inert parts from creation on, joints and capsules off; the
// release switches on its main body only.
TEST_P(StilledEnemy, HangsAsInertPartsAndOnlyItsMainBodyJoinsTheCharge) {
  const ChargeCase& c = GetParam();
  LoadLayout(c.level, c.layout, c.fields);
  Body* enemy = Get("Enemy");
  Body* arm = Get("Enemy/Arm");
  ASSERT_TRUE(enemy && arm);
  for (Body* b : {enemy, arm}) {
    EXPECT_EQ(b->bodyType(), BodyType::Dynamic);
    EXPECT_FALSE(b->simulated());
  }
  EXPECT_FALSE(Get<HingeJoint>("Enemy/Arm")->enabled());
  EXPECT_FALSE(Get<CapsuleCollider>("Enemy/Arm")->enabled());

  Release();
  RunUntil(0.5);
  EXPECT_TRUE(enemy->simulated());
  EXPECT_FALSE(arm->simulated());
  EXPECT_FALSE(Get<HingeJoint>("Enemy/Arm")->enabled());
  EXPECT_FALSE(Get<CapsuleCollider>("Enemy/Arm")->enabled());
}

INSTANTIATE_TEST_SUITE_P(Levels, StilledEnemy,
                         ::testing::Values(ChargeCase{16, "charge_figure", kEnemy, 3000, 0.5f, false},
                                           ChargeCase{40, "charge_figure", kEnemyAndSword, 10000, 0.25f,
                                                      true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class KinematicLevel : public LevelsB, public ::testing::WithParamInterface<ChargeCase> {};

// Levels 51, 83 and 99: every body of the level is kinematic from creation on; only the charging
// enemy becomes dynamic, and level 51's sword takes part in physics without being moved by it.
TEST_P(KinematicLevel, HoldsEveryBodyKinematicButTheChargingEnemy) {
  const ChargeCase& c = GetParam();
  LoadLayout(c.level, c.layout, c.fields);
  for (const char* name : {"Enemy", "Sword", "Crate"})
    EXPECT_EQ(Get(name)->bodyType(), BodyType::Kinematic) << name;

  Release();
  RunUntil(0.5);
  EXPECT_EQ(Get("Enemy")->bodyType(), BodyType::Dynamic);
  EXPECT_EQ(Get("Sword")->bodyType(), BodyType::Kinematic);
  EXPECT_EQ(Get("Sword")->simulated(), c.sword);
  EXPECT_EQ(Pos(Object("Sword")), (Vec2{3, 5}));
  EXPECT_EQ(Get("Crate")->bodyType(), BodyType::Kinematic);
  EXPECT_EQ(Pos(Object("Crate")), (Vec2{0, -5}));
}

INSTANTIATE_TEST_SUITE_P(Levels, KinematicLevel,
                         ::testing::Values(ChargeCase{51, "charge_body", kBodyAndSword, -5000, -1, true},
                                           ChargeCase{83, "charge_body", kBody, 5000, -1, false},
                                           ChargeCase{99, "charge_body", kBody, -5000, -1, false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

struct TornadoCase {
  int level;
  bool drivenFromRelease;  // level 19; level 2 waits for the tornado to be shown
};
std::ostream& operator<<(std::ostream& out, const TornadoCase& c) { return out << "Level" << c.level; }

class Tornado : public LevelsB, public ::testing::WithParamInterface<TornadoCase> {};

// The ninja runs and "sword" plays at the release; 0.75 s later the tornado is shown. From the
// moment it is driven, every physics step adds (5000, 0) once: its speed grows by
// 5000 x step / mass per step, through the verdict and after it.
TEST_P(Tornado, IsPushedOnEveryPhysicsStepOnceDriven) {
  const TornadoCase& c = GetParam();
  constexpr float kPerStep = 5000 * kStep / 1000;  // the fixture's tornado weighs 1000
  LoadLayout(c.level, "tornado");
  Body* tornado = Get("Tornado");
  GameObject* shown = Object("Shown");
  ASSERT_TRUE(tornado && shown);

  world.journal.lines.clear();
  const double releasedFixed = FixedNow();
  Release();
  EXPECT_EQ(world.journal.Count("sound sword"), 1);
  EXPECT_EQ(Get<AnimationPlayer>("Ninja")->speed, 1.f);

  RunUntil(0.7);
  EXPECT_FALSE(shown->activeSelf());
  const float expected = c.drivenFromRelease ? float(kPerStep * StepsSince(releasedFixed)) : 0.f;
  EXPECT_NEAR(tornado->velocity().x, expected, 1e-2);

  RunUntil(1.0);
  EXPECT_TRUE(shown->activeSelf());
  for (double until : {2.0, 6.0}) {  // before and after the verdict at 5 s
    const double from = FixedNow();
    const float v0 = tornado->velocity().x;
    RunUntil(until);
    EXPECT_NEAR(tornado->velocity().x - v0, kPerStep * StepsSince(from), 0.05) << "until " << until;
  }
  EXPECT_EQ(world.flow->verdict(), Verdict::Won);
  EXPECT_EQ(tornado->velocity().y, 0.f);
}

INSTANTIATE_TEST_SUITE_P(Levels, Tornado, ::testing::Values(TornadoCase{2, false}, TornadoCase{19, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
