// Driven-body levels: the push of every vehicle before and after the release, the saws pushed per
// frame, the car that stops being pushed when its character dies, and the position verdicts of
// levels 66, 110, 111 and 113.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "levels/bombs_attackers_cars_goals/bombs_attackers_cars_goals_test.h"
#include "platform/physics/collider.h"

using namespace ink;
using namespace ink::testing;

namespace {

constexpr const char* kCar = R"(, "Car": "car")";
constexpr const char* kTank = R"(, "Tank": "tank")";
constexpr const char* kCarried = R"(, "Car": "car", "player": "p", "playerbody": "pb")";

struct PushCase {
  int level;
  const char* fields;
  const char* body;
  float before, after;  // the force added on every physics step
};
std::ostream& operator<<(std::ostream& out, const PushCase& c) { return out << "Level" << c.level; }

class Push : public LevelsB, public ::testing::WithParamInterface<PushCase> {
 protected:
  // The force that one physics step added, on average over `frames` frames, from the velocity it
  // gave the weightless body.
  float ForcePerStep(Body& b, int frames) {
    const double from = FixedNow();
    const float v0 = b.velocity().x;
    world.Frames(frames);
    const double steps = StepsSince(from);
    EXPECT_GT(steps, 0);
    EXPECT_EQ(b.velocity().y, 0.f);
    return float((b.velocity().x - v0) * b.mass() / (steps * kStep));
  }
};

// One force per physics step, weak (or none) before the release and strong from it on.
TEST_P(Push, AddsItsForceOnEveryPhysicsStep) {
  const PushCase& c = GetParam();
  LoadLayout(c.level, "driven", c.fields);
  Body* b = Get(c.body);
  ASSERT_NE(b, nullptr);
  // Heavy enough that six seconds of the strong push stay below the engine's speed limit (2 units
  // per step), light enough that the weak one keeps it above the sleeping threshold.
  b->SetMass(std::abs(c.after) * kStep / 0.25f);
  EXPECT_NEAR(ForcePerStep(*b, 30), c.before, 1e-3f * std::abs(c.before) + 1e-4f);
  Release();
  EXPECT_NEAR(ForcePerStep(*b, 30), c.after, 1e-3f * std::abs(c.after) + 1e-4f);
  RunUntil(5.5);  // the push goes on through the verdict
  EXPECT_NE(world.flow->verdict(), Verdict::None);
  EXPECT_NEAR(ForcePerStep(*b, 30), c.after, 1e-3f * std::abs(c.after) + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Push,
    ::testing::Values(PushCase{31, kCar, "Car", 0, -300}, PushCase{84, kCar, "Car", 0, -300},
                      PushCase{34, kCar, "Car", 7, 30}, PushCase{47, kCar, "Car", 50, 1500},
                      PushCase{62, kTank, "Tank", -0.2f, -30}, PushCase{110, kCarried, "Car", 50, 1500},
                      PushCase{111, kCarried, "Car", 0, 10000}, PushCase{113, kCarried, "Car", 0, 2000}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class Saws : public LevelsB, public ::testing::WithParamInterface<int> {};

// Level 5 pushes its saws (+50 and -50) once per frame, not per physics step: over one second the
// speed they gain follows the frame rate.
TEST_P(Saws, ArePushedOncePerFrame) {
  const int fps = GetParam();
  LoadLayout(5, "driven", R"(, "Saw1": "saw1", "Saw2": "saw2")");
  Body* saw1 = Get("Saw1");
  Body* saw2 = Get("Saw2");
  constexpr float kSawMass = 2;  // a second of pushes at 120 fps stays below the speed limit
  saw1->SetMass(kSawMass);
  saw2->SetMass(kSawMass);
  world.Frames(30);
  EXPECT_EQ(saw1->velocity(), (Vec2{0, 0}));
  EXPECT_EQ(saw2->velocity(), (Vec2{0, 0}));

  Release();
  for (int i = 0; i < fps; ++i) world.scene.Frame(1.0f / float(fps));
  // Each frame's force acts during the next step: 50 x 0.02 / mass per frame; the force of the
  // last frame or two may not have met a step yet.
  const float perFrame = 50 * kStep / kSawMass;
  EXPECT_NEAR(saw1->velocity().x, perFrame * float(fps), 2.5f * perFrame);
  EXPECT_FLOAT_EQ(saw2->velocity().x, -saw1->velocity().x);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, Saws, ::testing::Values(30, 60, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

class DeathStopsTheCar : public LevelsB, public ::testing::WithParamInterface<int> {};

// Levels 111 and 113 push their car only while the carried character lives: from the physics step
// after its death on, the car coasts.
TEST_P(DeathStopsTheCar, FromTheNextPhysicsStep) {
  LoadLayout(GetParam(), "driven", kCarried);
  Body* car = Get("Car");
  Release();
  RunUntil(0.5);
  const float before = car->velocity().x;
  EXPECT_GT(before, 0.f);
  Figure(0)->Life = false;
  RunUntil(1.5);
  EXPECT_EQ(car->velocity().x, before);
}

INSTANTIATE_TEST_SUITE_P(Levels, DeathStopsTheCar, ::testing::Values(111, 113),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

struct PositionCase {
  const char* name;
  int level;
  float x;  // of the judged part, just before the verdict
  bool life, connected;
  Verdict verdict;
};
std::ostream& operator<<(std::ostream& out, const PositionCase& c) { return out << c.name; }

class PositionVerdict : public LevelsB, public ::testing::WithParamInterface<PositionCase> {};

// Where the carried character ended up: level 110 asks only for x >= 5; levels 111 and 113 for a
// living character that is connected or at x >= 5.
TEST_P(PositionVerdict, JudgesHowFarTheCharacterGot) {
  const PositionCase& c = GetParam();
  LoadLayout(c.level, "driven", kCarried);
  Verdict v = Judge([&] {
    Object("PB")->transform().SetPosition({c.x, 0, 0});
    Figure(0)->Life = c.life;
    Figure(0)->connected = c.connected;
  });
  EXPECT_EQ(v, c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PositionVerdict,
    ::testing::Values(PositionCase{"L110AtFive", 110, 5.f, true, false, Verdict::Won},
                      PositionCase{"L110ShortOfFive", 110, 4.99f, true, false, Verdict::Lost},
                      PositionCase{"L110ShortOfFiveConnected", 110, 4.99f, true, true, Verdict::Lost},
                      PositionCase{"L110DeadButFarEnough", 110, 5.f, false, false, Verdict::Won},
                      PositionCase{"L111ConnectedAnywhere", 111, -3.f, true, true, Verdict::Won},
                      PositionCase{"L111AtFive", 111, 5.f, true, false, Verdict::Won},
                      PositionCase{"L111ShortOfFive", 111, 4.99f, true, false, Verdict::Lost},
                      PositionCase{"L111AtFour", 111, 4.f, true, false, Verdict::Lost},
                      PositionCase{"L111DeadFarEnough", 111, 6.f, false, false, Verdict::Lost},
                      PositionCase{"L111DeadConnected", 111, 6.f, false, true, Verdict::Lost},
                      PositionCase{"L113AtFive", 113, 5.f, true, false, Verdict::Won},
                      PositionCase{"L113ShortOfFive", 113, 4.99f, true, false, Verdict::Lost},
                      PositionCase{"L113ConnectedAnywhere", 113, 0.f, true, true, Verdict::Won},
                      PositionCase{"L113DeadConnected", 113, 6.f, false, true, Verdict::Lost}),
    [](const auto& info) { return std::string(info.param.name); });

struct ApartCase {
  const char* name;
  float x;  // of Player2's body, just before the verdict
  Verdict verdict;
};
std::ostream& operator<<(std::ostream& out, const ApartCase& c) { return out << c.name; }

class ApartVerdict : public LevelsB, public ::testing::WithParamInterface<ApartCase> {};

// Level 66 is lost only when Player2 ends right of x = 2; nothing else is consulted.
TEST_P(ApartVerdict, IsLostWhenTheSecondFigureIsRightOfTwo) {
  const ApartCase& c = GetParam();
  LoadLayout(66, "apart");
  Verdict v = Judge([&] {
    Body* second = Get("B");
    second->SetBodyType(BodyType::Kinematic);  // held where the case puts it
    second->SetVelocity({0, 0});
    second->SetPosition({c.x, 0});
    Figure(0)->Life = false;
  });
  EXPECT_EQ(v, c.verdict);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApartVerdict,
                         ::testing::Values(ApartCase{"AtTwo", 2.f, Verdict::Won},
                                           ApartCase{"LeftOfTwo", -3.f, Verdict::Won},
                                           ApartCase{"RightOfTwo", 2.01f, Verdict::Lost}),
                         [](const auto& info) { return std::string(info.param.name); });

// Level 66's release: both figures lose their circle, polygon and capsule colliders, are frozen in
// their pose, and their own root bodies become dynamic and simulated at full gravity.
class Level66Release : public LevelsB {};

TEST_F(Level66Release, FreezesTheFiguresOnTheirOwnBodies) {
  LoadLayout(66, "apart");
  Release();
  for (const char* name : {"A", "B"}) {
    GameObject* figure = Object(name);
    for (Collider* col : figure->GetComponentsInChildren<Collider>()) EXPECT_FALSE(col->enabled()) << name;
    Body* own = figure->GetComponent<Body>();
    EXPECT_EQ(own->bodyType(), BodyType::Dynamic);
    EXPECT_TRUE(own->simulated());
    EXPECT_EQ(own->gravityScale(), 1.f);
    for (Body* b : figure->GetComponentsInChildren<Body>()) {
      if (b != own) {
        EXPECT_EQ(b->bodyType(), BodyType::Kinematic) << b->gameObject()->name();
      }
    }
  }
}

}  // namespace
