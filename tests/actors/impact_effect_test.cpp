// Hits made visible: a hard hit on the drawn line puffs once, with its sound, and the line's ink
// wobbles and comes back to its drawn width; a soft touch shows nothing; a fast projectile draws
// a trail.
#include "actors/impact_effect.h"

#include <gtest/gtest.h>

#include "drawing/line.h"
#include "flow/flow_test_support.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_effect.h"

using namespace ink;
using namespace ink::testing;

namespace {

class ImpactTest : public ::testing::Test {
 protected:
  FixtureAssets assets;
  PlayWorld world;

  void SetUp() override {
    assets.WriteLevel(
        1, R"({"format": 1, "root": {"name": "Plain", "components": [{"type": "Level"}], "children": [
        {"name": "Ground", "layer": "Ground", "position": [0, -5], "components": [{"type": "BoxCollider", "size": [11.25, 2]}]}]}})");
    world.data->SetLevel(1);
    world.flow->LoadLevel();
    world.Frames(1);
    world.Stroke(PlayWorld::Straight({-2, -3.9f}, {2, -3.9f}, 41));  // lying on the ground
    world.Run(0.5);
  }
  // A box with an ImpactEffect dropped from `height` above the line.
  ImpactEffect* Drop(float height, float speedDown) {
    Scene::ConstructionScope scope(world.scene);
    GameObject* o = world.scene.CreateObject("Rock");
    o->transform().SetPosition({0, -3.9f + height, 0});
    Body* body = o->AddComponent<Body>();
    body->SetGravityScale(0);
    o->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f});
    auto* fx = o->AddComponent<ImpactEffect>();
    fx->minSpeed = 3;
    fx->sound = "thud";
    fx->trail = true;
    rock = body;
    pendingSpeed = speedDown;
    return fx;
  }
  int Puffs() {
    int n = 0;
    for (ParticleEffect* p : world.scene.FindObjectsOfType<ParticleEffect>())
      n += p->gameObject()->name() == "Sparks" || p->gameObject()->name() == "Dust";
    return n;
  }
  Body* rock = nullptr;
  float pendingSpeed = 0;
};

TEST_F(ImpactTest, AHardHitOnTheLinePuffsWithItsSoundAndTheInkWobblesBack) {
  ImpactEffect* fx = Drop(1.5f, 12);
  world.Frames(1);
  rock->SetVelocity({0, -pendingSpeed});
  Line* line = world.drawer->lines.at(0).get();
  LineRenderer* ink = line->lineRenderer.get();
  const float drawn = ink->startWidth;
  bool trailed = false, wobbled = false;
  for (int i = 0; i < 30; ++i) {
    world.Frames(1);
    for (LineRenderer* r : world.scene.FindObjectsOfType<LineRenderer>())
      trailed = trailed || (r->gameObject()->name() == "Trail" && r->positions.size() >= 2);
    wobbled = wobbled || std::fabs(ink->startWidth - drawn) > 0.01f;
  }
  EXPECT_TRUE(trailed);
  EXPECT_TRUE(wobbled);
  EXPECT_EQ(fx->puffs(), 1);
  EXPECT_GE(Puffs(), 1);  // the rock's sparks (and the line's own dust, when it has one)
  EXPECT_GE(world.journal.Count("sound thud"), 1);
  world.Run(ImpactEffect::kFlinchSeconds + 0.1f);
  EXPECT_FLOAT_EQ(ink->startWidth, drawn);
  EXPECT_FLOAT_EQ(ink->endWidth, drawn);
}

TEST_F(ImpactTest, ASoftTouchShowsNothing) {
  ImpactEffect* fx = Drop(0.4f, 1);
  world.Frames(1);
  rock->SetVelocity({0, -pendingSpeed});
  world.Run(1.0);
  EXPECT_EQ(fx->puffs(), 0);
  EXPECT_EQ(world.journal.Count("sound thud"), 0);
}

}  // namespace
