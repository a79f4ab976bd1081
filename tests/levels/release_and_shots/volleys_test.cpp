// Volleys: the guns' shot times on the virtual clock, their pushes, and level 82's rope.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "levels/level_family.h"
#include "levels/release_and_shots/level_script_test.h"
#include "platform/physics/joint.h"
#include "platform/render/line_renderer.h"

using namespace ink;
using namespace ink::testing;

namespace {

class Volleys : public LevelScriptTest {
 protected:
  // Releases the level and returns, for each named bullet, the seconds after the release at
  // which it was switched on (its shot), over `seconds` of frames.
  std::map<std::string, double> ShotTimes(const std::vector<std::string>& names, double seconds) {
    std::map<std::string, double> at;
    auto look = [&](double t) {
      for (const std::string& n : names)
        if (!at.count(n) && Object(n)->activeSelf()) at[n] = t;
    };
    const double start = Now();
    ReleaseWithoutLine();
    look(0);
    while (Now() - start < seconds) {
      world.Frames(1);
      look(Now() - start);
    }
    return at;
  }
  // A shot due at `due` is fired in the first frame that reaches it.
  static void ExpectShotAt(const std::map<std::string, double>& at, const std::string& name, double due) {
    ASSERT_TRUE(at.count(name)) << name << " never fired";
    EXPECT_GE(at.at(name), due - 1e-6) << name;
    EXPECT_LT(at.at(name), due + PlayWorld::kFrame + 1e-6) << name;
  }
};

TEST_F(Volleys, EveryBulletIsReadiedOnTheFirstFrameButStaysOff) {
  Load(78);
  for (const char* n : {"g1a", "g1b", "g1c", "g2a", "g2b", "g2c"}) {
    GameObject* b = Object(n);
    EXPECT_EQ(b->parent(), level()->gameObject()) << n;
    EXPECT_FALSE(b->activeSelf()) << n;
    EXPECT_EQ(b->GetComponent<Body>()->bodyType(), BodyType::Dynamic) << n;
    EXPECT_TRUE(b->GetComponent<Body>()->simulated()) << n;
  }
}

TEST_F(Volleys, Level78GunsFireSideBySideEveryQuarterSecondWithOneSound) {
  Load(78);
  world.journal.lines.clear();
  auto at = ShotTimes({"g1a", "g1b", "g1c", "g2a", "g2b", "g2c"}, 1.0);
  ExpectShotAt(at, "g1a", 0);
  ExpectShotAt(at, "g2a", 0);
  ExpectShotAt(at, "g1b", 0.25);
  ExpectShotAt(at, "g2b", 0.25);
  ExpectShotAt(at, "g1c", 0.5);
  ExpectShotAt(at, "g2c", 0.5);
  EXPECT_EQ(world.journal.Count("sound arow"), 1);
}

TEST_F(Volleys, Level82SecondGunStaysOneTenthBehind) {
  Load(82);
  world.journal.lines.clear();
  auto at = ShotTimes({"t1a", "t1b", "t1c", "t2a", "t2b", "t2c"}, 1.0);
  ExpectShotAt(at, "t1a", 0);
  ExpectShotAt(at, "t1b", 0.25);
  ExpectShotAt(at, "t1c", 0.5);
  ExpectShotAt(at, "t2a", 0.1);
  ExpectShotAt(at, "t2b", 0.35);
  ExpectShotAt(at, "t2c", 0.6);
  EXPECT_EQ(world.journal.Count("sound arow"), 1);
}

// Each bullet gets one push per character, each with its own lift: the x part is exact.
TEST_F(Volleys, EachShotPushesAtEveryCharacter) {
  Load(78);
  Body* first = BodyOf("g1a");
  float wantX = 0;
  for (const Ref<Player>& c : level()->players)
    wantX += AimForce(Pos(first->gameObject()), Pos(c->gameObject()), 500, 0).x;
  const Vec2 before = first->velocity();
  ReleaseWithoutLine();
  OneStep();
  const Vec2 force = (first->velocity() - before) * (first->mass() / kStep);
  EXPECT_NEAR(force.x, wantX, 0.05f);
}

TEST_F(Volleys, WithNobodyToAimAtTheBulletsFireWithoutAPush) {
  Load(75);
  auto at = ShotTimes({"g1a", "g1b"}, 0.6);
  ExpectShotAt(at, "g1a", 0);
  ExpectShotAt(at, "g1b", 0.25);
  EXPECT_EQ(BodyOf("g1a")->velocity(), (Vec2{0, 0}));
  EXPECT_EQ(BodyOf("g1b")->velocity(), (Vec2{0, 0}));
}

TEST_F(Volleys, Level82ShootsAtItsTargetPoints) {
  Load(82);
  Body* first = BodyOf("t1a");
  const float wantX = AimForce(Pos(first->gameObject()), Pos(Object("Target1")), 500, 0).x;
  const Vec2 before = first->velocity();
  ReleaseWithoutLine();
  OneStep();
  EXPECT_NEAR(((first->velocity() - before) * (first->mass() / kStep)).x, wantX, 0.05f);
}

// The rope follows the living figure; the frame it dies the rope vanishes and lets go.
TEST_F(Volleys, Level82RopeHoldsTheFigureWhileItLives) {
  Load(82);
  world.Frames(2);  // one frame later the figure is locked and hangs
  for (Body* b : BodiesOf(Figure(0))) EXPECT_EQ(b->bodyType(), BodyType::Dynamic);
  auto* rope = Object("Beam")->GetComponent<LineRenderer>();
  auto* joint = Object("Beam")->GetComponent<DistanceJoint>();
  world.Run(0.5);
  const Vec3 hand = Figure(0)->transform().position();
  EXPECT_EQ(rope->GetPosition(0), Object("Beam")->transform().position());
  EXPECT_EQ(rope->GetPosition(1), hand);
  EXPECT_NEAR(hand.y, 1, 0.1f);  // hangs at the rope's length below the beam
  EXPECT_TRUE(joint->enabled());

  Figure(0)->Life = false;
  world.Frames(1);
  EXPECT_FALSE(joint->enabled());
  EXPECT_EQ(rope->GetPosition(0), (Vec3{}));
  EXPECT_EQ(rope->GetPosition(1), (Vec3{}));
  world.Run(0.5);
  EXPECT_LT(Figure(0)->transform().position().y, hand.y - 0.5f);  // let go, it falls
}

}  // namespace
