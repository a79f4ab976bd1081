// A world at rest: the step skips bodies that sleep and passes that find nothing changed, so
// these cases check that whatever does change while everything sleeps is still taken up.
#include <gtest/gtest.h>

#include "physics_scene.h"

namespace ink::test {
namespace {

// A box resting on the floor, stepped until every body sleeps.
struct Resting {
  PhysicsScene s;
  Body* box = nullptr;
  Resting() {
    s.Floor();
    box = s.BodyWith("box", {0, 0.5f});
    for (int i = 0; i < 300 && !box->IsSleeping(); ++i) s.Step();
  }
};

TEST(RestingWorld, ASleeperWokenInAStepIsWrittenBackFromWhereItRested) {
  Resting r;
  ASSERT_TRUE(r.box->IsSleeping());
  Vec2 rest = r.box->position();
  r.s.Step(10);
  EXPECT_EQ(r.box->transform().position().xy(), rest);
  // A ball falls on its corner: the box wakes inside the step and tips.
  Body* ball = r.s.BodyWith<CircleCollider>("ball", {0.45f, 3});
  ball->SetVelocity({0, -20});
  for (int i = 0; i < 30 && r.box->IsSleeping(); ++i) r.s.Step();
  ASSERT_FALSE(r.box->IsSleeping());
  r.s.Step(20);
  EXPECT_NE(r.box->position(), rest);
  EXPECT_EQ(r.box->transform().position().xy(), r.box->position());
  EXPECT_NEAR(math::DeltaAngle(r.box->transform().rotation2D(), r.box->rotation()), 0, 1e-3f);
}

TEST(RestingWorld, AnObjectMovedWhileAllSleepTakesItsBodyAlong) {
  Resting r;
  ASSERT_TRUE(r.box->IsSleeping());
  r.box->transform().SetPosition({3, 4, 0});
  r.s.Step();
  EXPECT_FALSE(r.box->IsSleeping());
  EXPECT_NEAR(r.box->position().x, 3, 1e-4f);
  EXPECT_LT(r.box->position().y, 4);  // it falls from there
  // Moving a parent of the body's object counts as well.
  Resting q;
  GameObject* holder = q.s.Object("holder", {0, 0});
  q.box->gameObject()->SetParent(holder);
  q.s.Step();
  holder->transform().SetPosition({-2, 6, 0});
  q.s.Step();
  EXPECT_NEAR(q.box->position().x, -2, 1e-4f);
  EXPECT_GT(q.box->position().y, 5);
}

TEST(RestingWorld, MassAndLayerChangedWhileAllSleepApplyBeforeTheNextStep) {
  Resting r;
  ASSERT_TRUE(r.box->IsSleeping());
  r.box->SetMass(4);
  r.box->SetGravityScale(0);
  r.box->AddForce({40, 0});
  r.s.Step();
  EXPECT_NEAR(r.box->velocity().x, 40.0f / 4 * 0.02f, 0.05f);  // at the old mass of 1 it would be 0.8

  // The floor's layer stops colliding with the box's: a box woken then falls through it.
  Resting q;
  ASSERT_TRUE(q.box->IsSleeping());
  GameObject* floor = q.s.scene.Find("floor");
  ASSERT_NE(floor, nullptr);
  floor->SetLayer(Layers::NameToLayer("UI"));  // collides with nothing
  q.box->SetVelocity({0, -1});
  q.s.Step(30);
  EXPECT_LT(q.box->position().y, -0.5f);
}

}  // namespace
}  // namespace ink::test
