// Bodies and what they carry are drawn between the last two physics steps, so motion looks
// smooth when the picture runs faster than the 50 Hz physics.
#include <gtest/gtest.h>

#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "scene_fixture.h"

using namespace ink;

namespace {

class Interpolation : public ink::testing::RenderScene {
 protected:
  Interpolation() {
    PhysicsWorld::Install(scene);
    GameObject* o = scene.CreateObject("crate");
    o->AddComponent<BoxCollider>();
    body = o->AddComponent<Body>();
    body->SetGravityScale(0);
    body->SetVelocity({5, 0});      // 0.1 units per step
    body->SetAngularVelocity(500);  // 10 degrees per step
    Shape("crate sprite", SpriteShape::Box, {}, {1, 1}, Color::Black())->gameObject()->SetParent(o, false);
    child = scene.CreateObject("flag", o);
    child->transform().SetLocalPosition({1, 0, 0});
  }
  Mat4 Drawn(const GameObject& g) {
    DrawList list;
    DrawContext ctx(scene, list, *camera, render.textures(), scene.time().fixedAlpha);
    return ctx.DrawMatrix(g);
  }
  Body* body = nullptr;
  GameObject* child = nullptr;
};

TEST_F(Interpolation, DrawnPoseLiesBetweenThePreviousAndTheLastStep) {
  scene.Frame(0.02f);
  scene.Frame(0.02f);
  Vec2 before = body->position();
  float angleBefore = body->rotation();
  scene.Frame(0.03f);  // one step, half a step left over
  Vec2 after = body->position();
  float angleAfter = body->rotation();
  float alpha = scene.time().fixedAlpha;
  ASSERT_NEAR(alpha, 0.5f, 1e-3f);
  ASSERT_GT(after.x - before.x, 0.05f);

  Vec3 drawn = Drawn(*body->gameObject()).Translation();
  EXPECT_NEAR(drawn.x, before.x + (after.x - before.x) * alpha, 1e-4f);
  // The child turns with the body about the body's origin.
  float mid = (angleBefore + (angleAfter - angleBefore) * alpha) * kDeg2Rad;
  Vec3 flag = Drawn(*child).Translation();
  EXPECT_NEAR(flag.x, drawn.x + std::cos(mid), 1e-3f);
  EXPECT_NEAR(flag.y, drawn.y + std::sin(mid), 1e-3f);
  // And the picture shows it there: the sprite child of the body is centred on the drawn pose.
  Draw();  // a frame of 1/60 s: alpha changes; compare with that frame's pose
  Vec3 now = Drawn(*body->gameObject()).Translation();
  EXPECT_GT(InkInRow(static_cast<int>(Px(now.xy()).y)), 10);
}

TEST_F(Interpolation, ObjectsWithoutADynamicBodyAndSwitchedOffInterpolationDrawAtTheirTransform) {
  scene.Frame(0.03f);
  GameObject* still = scene.CreateObject("still");
  still->transform().SetLocalPosition({2, 3, 0});
  EXPECT_EQ(Drawn(*still).Translation(), (Vec3{2, 3, 0}));
  body->SetBodyType(BodyType::Kinematic);
  scene.Frame(0.03f);
  EXPECT_NEAR(Drawn(*body->gameObject()).Translation().x, body->transform().position().x, 1e-5f);
  body->SetBodyType(BodyType::Dynamic);
  scene.Frame(0.03f);
  BodyPoseFn saved = BodyPoseInterpolation();
  SetBodyPoseInterpolation(nullptr);
  EXPECT_EQ(Drawn(*child).Translation(), child->transform().position());
  SetBodyPoseInterpolation(saved);
}

}  // namespace
