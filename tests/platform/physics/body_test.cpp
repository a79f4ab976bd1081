// Bodies on the real engine: landing, the simulated switch, kinematic motion, forces, gravity
// scale and constraints.
#include "platform/physics/body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "physics_scene.h"
#include "platform/physics/collider.h"

namespace ink {
namespace {

using test::EventProbe;
using test::PhysicsScene;

// May contain spaces, which the name function at the end of the table turns into underscores.
struct LandingCase {
  const char* name;
  std::function<Body*(PhysicsScene&)> make;  // a body released from y = 4 over the floor at y = 0
  float restY;                               // where its object comes to rest
};

class DroppedBodyLands : public ::testing::TestWithParam<LandingCase> {};

TEST_P(DroppedBodyLands, OnAStaticFloor) {
  PhysicsScene s;
  s.Floor(0);
  Body* body = GetParam().make(s);
  s.Step(150);  // three seconds: landed and settled
  // Read from the object, not the body, so the test also covers the body's motion being written
  // back to its object.
  Vec3 p = body->transform().position();
  EXPECT_NEAR(p.y, GetParam().restY, 0.03f);
  EXPECT_NEAR(p.x, 0.0f, 0.03f);
  EXPECT_LT(body->velocity().Length(), 0.05f);
  EXPECT_NEAR(body->position().y, p.y, 1e-5f);  // object and body agree
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DroppedBodyLands,
    ::testing::Values(
        LandingCase{"box",
                    [](PhysicsScene& s) {
                      return s.BodyWith<BoxCollider>("b", {0, 4});
                    },
                    0.5f},
        LandingCase{"circle",
                    [](PhysicsScene& s) {
                      return s.BodyWith<CircleCollider>("b", {0, 4});
                    },
                    0.5f},
        LandingCase{"capsule",
                    [](PhysicsScene& s) {
                      return s.BodyWith<CapsuleCollider>("b", {0, 4});
                    },
                    0.5f},
        LandingCase{"concave polygon",
                    [](PhysicsScene& s) {
                      Body* b = s.BodyWith<PolygonCollider>("b", {0, 4});
                      // A wide U: its two feet carry it, 0.5 below the origin.
                      b->gameObject()->GetComponent<PolygonCollider>()->SetPoints({{-1, -0.5f},
                                                                                   {-0.6f, -0.5f},
                                                                                   {-0.6f, 0.2f},
                                                                                   {0.6f, 0.2f},
                                                                                   {0.6f, -0.5f},
                                                                                   {1, -0.5f},
                                                                                   {1, 0.5f},
                                                                                   {-1, 0.5f}});
                      return b;
                    },
                    0.5f},
        LandingCase{"solid edge",
                    [](PhysicsScene& s) {
                      Body* b = s.BodyWith<EdgeCollider>("b", {0, 4});
                      auto* e = b->gameObject()->GetComponent<EdgeCollider>();
                      e->SetPoints({{-1, 0}, {0, 0}, {1, 0}});
                      e->SetEdgeRadius(0.25f);
                      return b;
                    },
                    0.25f},
        LandingCase{"scaled box",
                    [](PhysicsScene& s) {
                      Body* b = s.BodyWith<BoxCollider>("b", {0, 4});
                      b->gameObject()->GetComponent<BoxCollider>()->SetSize({0.5f, 0.5f});
                      b->transform().SetLocalScale({2, 3, 1});  // 1 x 1.5
                      return b;
                    },
                    0.75f},
        LandingCase{"collider on a child object",
                    [](PhysicsScene& s) {
                      GameObject* root = s.Object("b", {0, 4});
                      Body* b = root->AddComponent<Body>();
                      GameObject* foot = s.Object("foot", {0, 3}, root);  // one unit below the body's origin
                      foot->AddComponent<BoxCollider>();
                      return b;
                    },
                    1.5f}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(SimulatedSwitch, OffMeansNoMotionAndNoContactsUntilSwitchedOn) {
  PhysicsScene s;
  GameObject* floor = s.Floor(0);
  auto* floorProbe = floor->AddComponent<EventProbe>();
  Body* box = s.BodyWith("box", {0, 0.5f});  // resting on the floor from the start
  box->SetSimulated(false);
  // Set while the body is switched off. It must have no effect for the 50 steps that follow and
  // still be there when the body is switched on.
  box->SetVelocity({3, 0});
  s.Step(50);
  EXPECT_EQ(box->transform().position().xy(), (Vec2{0, 0.5f}));
  EXPECT_TRUE(floorProbe->heard.empty());
  // Overlap queries must miss the box as well, even though its object sits right at the queried
  // point.
  for (Collider* c : s.world.OverlapCircle({0, 0.5f}, 0.1f)) EXPECT_NE(c->gameObject(), box->gameObject());

  box->SetSimulated(true);
  s.Step(1);
  EXPECT_EQ(floorProbe->Count("begin"), 1);
  EXPECT_GT(box->transform().position().x, 0.0f);  // the kept velocity carries it

  box->SetSimulated(false);  // ends the contact at once
  // No step lies between the switch and this check, so the end event has to be delivered inside
  // SetSimulated itself.
  EXPECT_EQ(floorProbe->Count("end"), 1);
  float x = box->transform().position().x;
  s.Step(10);
  EXPECT_EQ(box->transform().position().x, x);
  // One begin and one end in total: the steps after the switch add no further event.
  EXPECT_EQ(floorProbe->heard.size(), 2u);
}

TEST(KinematicBody, IgnoresGravityAndForcesButFollowsItsVelocity) {
  PhysicsScene s;
  Body* k = s.BodyWith("k", {0, 5}, BodyType::Kinematic);
  // Falls one unit before its lowest point meets the top of the box at y = 5.5, and then rests
  // with its centre near y = 6.
  Body* ball = s.BodyWith<CircleCollider>("ball", {0, 7});  // falls onto the kinematic box
  for (int i = 0; i < 100; ++i) {
    // Added again before each step because a force acts for a single step.
    k->AddForce({500, 500});
    s.Step();
  }
  EXPECT_EQ(k->transform().position().xy(), (Vec2{0, 5}));
  EXPECT_LT(ball->transform().position().y, 6.6f);  // landed on it without moving it

  k->SetVelocity({1, 0});
  s.Step(50);
  // 50 steps of 0.02 seconds at 1 unit per second make 1 unit.
  EXPECT_NEAR(k->transform().position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(k->transform().position().y, 5.0f, 1e-6f);
}

struct ForceCase {
  Vec2 force;
  float mass;
  Vec2 boxSize;  // the shape does not change the mass
};

class ForceForOneStep : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceForOneStep, ChangesVelocityByForceOverMassTimesStep) {
  const ForceCase& c = GetParam();
  PhysicsScene s;
  Body* b = s.BodyWith("b", {0, 0});
  b->gameObject()->GetComponent<BoxCollider>()->SetSize(c.boxSize);
  b->SetMass(c.mass);
  // With gravity off and no floor in the scene, the force is the one thing that can change the
  // velocity.
  b->SetGravityScale(0);
  b->SetAngularDrag(0);
  b->AddForce(c.force);
  s.Step();
  // A force of (3, -7) on mass 0.5 for 0.02 seconds gives (0.12, -0.28).
  Vec2 expected = c.force / c.mass * 0.02f;
  // The tolerance grows with the expected value, since float error does, and the added 1 keeps it
  // usable where zero is expected.
  EXPECT_NEAR(b->velocity().x, expected.x, 1e-5f * (1 + std::fabs(expected.x)));
  EXPECT_NEAR(b->velocity().y, expected.y, 1e-5f * (1 + std::fabs(expected.y)));
  s.Step(3);  // the force acted in that one step only
  EXPECT_NEAR(b->velocity().x, expected.x, 1e-5f * (1 + std::fabs(expected.x)));
  EXPECT_NEAR(b->velocity().y, expected.y, 1e-5f * (1 + std::fabs(expected.y)));
}

INSTANTIATE_TEST_SUITE_P(Table, ForceForOneStep,
                         ::testing::Values(ForceCase{{10, 0}, 1, {1, 1}}, ForceCase{{10, 0}, 2, {1, 1}},
                                           ForceCase{{10, 0}, 2, {4, 0.2f}}, ForceCase{{-500, 0}, 5, {1, 1}},
                                           ForceCase{{3, -7}, 0.5f, {0.3f, 0.3f}},
                                           ForceCase{{5000, 0}, 200, {2, 1}}));

class GravityScale : public ::testing::TestWithParam<float> {};

TEST_P(GravityScale, ScalesTheFall) {
  float scale = GetParam();
  PhysicsScene s;
  // The two bodies fall side by side, 20 units apart, so they can't touch. Measuring against a
  // reference keeps the value of gravity out of the test.
  Body* reference = s.BodyWith("reference", {-10, 0});
  Body* b = s.BodyWith("scaled", {10, 0});
  b->SetGravityScale(scale);
  s.Step(50);
  float referenceFall = -reference->transform().position().y;
  float fall = -b->transform().position().y;
  // Without this, a world with no gravity would pass for any scale, since 0 equals 0 times the
  // scale.
  ASSERT_GT(referenceFall, 4.0f);
  // A scale of -0.5 makes `fall` negative: the body rises by half of what the reference drops.
  EXPECT_NEAR(fall, referenceFall * scale, 1e-4f * referenceFall);
}

INSTANTIATE_TEST_SUITE_P(Table, GravityScale, ::testing::Values(1.0f, 0.5f, 0.0f, 2.0f, -0.5f));

struct ConstraintCase {
  const char* name;
  Constraints constraints;
  bool xMoves, yMoves, turns;
};

class ConstraintsHold : public ::testing::TestWithParam<ConstraintCase> {};

TEST_P(ConstraintsHold, UnderGravityPushesSpinAndHits) {
  const ConstraintCase& c = GetParam();
  PhysicsScene s;
  Body* b = s.BodyWith("b", {0, 3});
  b->SetConstraints(c.constraints);
  // Set after the constraints, so a body with frozen rotation must ignore a spin it is given
  // directly.
  b->SetAngularVelocity(90);
  Body* ball = s.BodyWith<CircleCollider>("ball", {-3, 3.3f});  // hits it off centre
  ball->SetGravityScale(0);
  ball->SetVelocity({8, 0});
  for (int i = 0; i < 40; ++i) {
    b->AddForce({30, 0});
    s.Step();
  }
  Vec3 p = b->transform().position();
  // Compared exactly: a frozen axis must keep its starting value to the last bit, with no drift
  // from pushes or from the hit.
  EXPECT_EQ(p.x != 0.0f, c.xMoves);
  EXPECT_EQ(p.y != 3.0f, c.yMoves);
  // DeltaAngle takes the shortest way round, so an angle stored near 360 is not mistaken for a
  // large turn. The one degree leaves room for rounding.
  EXPECT_EQ(std::fabs(math::DeltaAngle(0, b->transform().rotation2D())) > 1.0f, c.turns);
  // The ball started at x = -3, so this shows it really flew towards the body.
  EXPECT_GT(ball->transform().position().x, -2.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConstraintsHold,
    ::testing::Values(ConstraintCase{"none", Constraints::None, true, true, true},
                      ConstraintCase{"rotation", Constraints::FreezeRotation, true, true, false},
                      ConstraintCase{"x", Constraints::FreezePositionX, false, true, true},
                      ConstraintCase{"y", Constraints::FreezePositionY, true, false, true},
                      ConstraintCase{"all", Constraints::FreezeAll, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An object turned half round about x or y is drawn mirrored; its body turns the way it is drawn:
// a counter-clockwise spin turns the drawing counter-clockwise, and the shapes stay under it.
struct MirrorCase {
  const char* name;
  Vec3 euler;
};

class MirroredObject : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(MirroredObject, BodyAndDrawingTurnTheSameWay) {
  PhysicsScene s;
  GameObject* o = s.Object("m", {0, 3});
  o->transform().SetEulerAngles(GetParam().euler);
  Body* b = o->AddComponent<Body>();
  b->SetGravityScale(0);
  b->SetAngularDrag(0);
  // Pins the origin at (0, 3), so the turning is all that moves the arm.
  b->SetConstraints(Constraints::FreezePosition);
  auto* arm = o->AddComponent<BoxCollider>();  // off centre, so a mirror mistake shows
  arm->SetSize({0.4f, 0.4f});
  arm->SetOffset({1, 0});
  b->SetAngularVelocity(90);
  auto armIsDrawnOverItsShape = [&] {
    Vec2 drawn = o->transform().TransformPoint({1, 0, 0}).xy();
    // The point opposite `drawn` through the object's origin: (1, 3) gives (-1, 3). A shape turned
    // or mirrored the wrong way could end up there, so the arm must not be found at it.
    Vec2 across = Vec2{0, 3} * 2.0f - drawn;
    auto at = [&](Vec2 p) {
      std::vector<Collider*> hit = s.world.OverlapCircle(p, 0.05f);
      return std::find(hit.begin(), hit.end(), arm) != hit.end();
    };
    EXPECT_TRUE(at(drawn));
    EXPECT_FALSE(at(across));
  };
  // Puts the shapes into the world before the first query. The body has already turned a little by
  // then, so the starting direction is read after this step.
  s.Step();
  Vec2 right0 = o->transform().right().xy();
  armIsDrawnOverItsShape();
  s.Step(50);  // a quarter turn
  Vec2 right = o->transform().right().xy();
  // A counter-clockwise quarter turn takes (x, y) to (-y, x). The mirrored objects, whose right
  // side may start out pointing left, must follow the same rule.
  EXPECT_NEAR(right.x, -right0.y, 1e-3f);
  EXPECT_NEAR(right.y, right0.x, 1e-3f);
  armIsDrawnOverItsShape();
}

INSTANTIATE_TEST_SUITE_P(Table, MirroredObject,
                         ::testing::Values(MirrorCase{"plain", {0, 0, 0}}, MirrorCase{"about_y", {0, 180, 0}},
                                           MirrorCase{"about_x", {180, 0, 0}},
                                           MirrorCase{"about_y_tilted", {0, 180, 30}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Continuous collision is only skipped for bodies too slow to pass through anything, and a
// body with many shapes in touch is cut off from the sweep only after its first impacts: fast
// bodies of every size still stop on a floor thinner than one step's travel.
struct FastCase {
  const char* name;
  int circles;  // a row of circles of radius 0.1, 0.15 apart
  bool bullet;
  float speed;  // downwards, world units per second
};

class FastBodyHitsThinFloor : public ::testing::TestWithParam<FastCase> {};

TEST_P(FastBodyHitsThinFloor, AndNeverPassesIt) {
  const FastCase& k = GetParam();
  PhysicsScene s;
  GameObject* floor = s.Object("floor", {0, -0.025f});
  floor->AddComponent<BoxCollider>()->SetSize({60, 0.05f});
  GameObject* o = s.Object("row", {0, 2});
  Body* body = o->AddComponent<Body>();
  body->SetContinuous(k.bullet);
  float width = 0.15f * float(k.circles - 1);
  for (int i = 0; i < k.circles; ++i) {
    auto* c = o->AddComponent<CircleCollider>();
    c->SetRadius(0.1f);
    c->SetOffset({-0.5f * width + 0.15f * float(i), 0});
  }
  body->SetVelocity({0, -k.speed});
  float lowest = 2;
  for (int i = 0; i < 100; ++i) {
    s.Step();
    lowest = std::min(lowest, body->position().y);
  }
  EXPECT_GT(lowest, 0.05f) << "passed through the floor";
}

INSTANTIATE_TEST_SUITE_P(Table, FastBodyHitsThinFloor,
                         ::testing::Values(FastCase{"ball", 1, false, 80},
                                           FastCase{"bulletBall", 1, true, 200},
                                           FastCase{"longRow", 300, false, 80},
                                           FastCase{"longBulletRow", 300, true, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long body at rest on the floor is not swept, and it still rests there (the contacts left
// out of the sweep collide again in the next step, also after the body slept and was woken).
TEST(SlowLongBody, RestsOnTheFloorAndWakesOnIt) {
  PhysicsScene s;
  s.Floor(0);
  GameObject* o = s.Object("row", {0, 0.1f});
  Body* body = o->AddComponent<Body>();
  for (int i = 0; i < 200; ++i) {
    auto* c = o->AddComponent<CircleCollider>();
    c->SetRadius(0.1f);
    c->SetOffset({-15.0f + 0.15f * float(i), 0});
  }
  s.Step(100);
  EXPECT_TRUE(body->IsSleeping());
  body->SetVelocity({0, -0.5f});  // wakes it
  s.Step(100);
  EXPECT_NEAR(body->position().y, 0.1f, 0.02f);
}

}  // namespace
}  // namespace ink
