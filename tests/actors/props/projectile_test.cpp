// Projectiles on impact: the arrow that falls or sticks, and the bullet that vanishes.
#include <gtest/gtest.h>

#include "actors/arow.h"
#include "actors/player.h"
#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/render/sprite_renderer.h"
#include "props_world.h"

namespace ink {
namespace {

using testing::PropsWorld;

struct ArrowShot {
  GameObject* arrow = nullptr;
  Body* body = nullptr;
};

// An arrow 2 units beside `target`, flying at it along x at 12 units per second.
ArrowShot Shoot(PropsWorld& w, Vec2 target, float side = -1) {
  ArrowShot s;
  s.arrow = w.Place("Arrow", {target.x + 2 * side, target.y});
  if (!s.arrow) return s;
  s.body = s.arrow->GetComponent<Body>();
  s.body->SetVelocity({-12 * side, 0});
  return s;
}

TEST(Arrow, HittingAnythingButACharacterDropsAtHalfGravityWithNothingFrozen) {
  struct Case {
    const char* what;
    BodyType type;
    const char* tag;
  };
  // The drawn line is a dynamic body; walls and ground are static; a "Player" tag alone does not
  // make a character.
  for (const Case& c :
       {Case{"line", BodyType::Dynamic, "Respawn"}, Case{"wall", BodyType::Static, "Untagged"},
        Case{"stray part", BodyType::Static, "Player"}}) {
    SCOPED_TRACE(c.what);
    PropsWorld w;
    w.Box(c.what, {0, 3}, {0.2f, 2}, c.type, c.tag)->SetGravityScale(0);
    ArrowShot s = Shoot(w, {0, 3});
    ASSERT_TRUE(s.body);
    ASSERT_EQ(s.body->constraints(), Constraints::FreezeRotation);
    ASSERT_TRUE(w.RunUntil([&] { return s.body->gravityScale() == 0.5f; }, 1));
    EXPECT_EQ(s.body->bodyType(), BodyType::Dynamic);
    EXPECT_EQ(s.body->constraints(), Constraints::None);
    EXPECT_EQ(s.arrow->parent(), nullptr);
    const float y = s.body->position().y;
    w.Run(0.5);
    EXPECT_LT(s.body->position().y, y - 0.3f) << "it falls";
  }
}

TEST(Arrow, HittingACharacterSticksAtThePartsOriginAndRidesAlong) {
  PropsWorld w;
  GameObject* figure = w.Place("Figure", {0, 3});
  ASSERT_TRUE(figure);
  GameObject* arm = figure->FindChild("Arm");
  w.Frame();
  ArrowShot s = Shoot(w, {0.3f, 3}, +1);  // from the right, where the arm is
  ASSERT_TRUE(s.body);
  ASSERT_TRUE(w.RunUntil([&] { return s.arrow->parent() != nullptr; }, 1));
  EXPECT_EQ(s.arrow->parent(), arm);
  EXPECT_EQ(s.body->bodyType(), BodyType::Kinematic);
  EXPECT_EQ(s.body->velocity(), Vec2(0, 0));
  EXPECT_FALSE(s.arrow->GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(s.arrow->transform().localPosition(), Vec3(0, 0, 0));

  // The touch on the arm made the figure limp; it falls and the arrow goes with the arm.
  EXPECT_EQ(arm->GetComponent<Body>()->bodyType(), BodyType::Dynamic);
  w.Run(0.5);
  const Vec3 armAt = arm->transform().position();
  EXPECT_LT(armAt.y, 2.5f);
  EXPECT_EQ(s.arrow->transform().localPosition(), Vec3(0, 0, 0));
  // The arrow's body is taken along when the next step starts, so it trails by one step at most.
  const float step = arm->GetComponent<Body>()->velocity().Length() * PropsWorld::kStep;
  EXPECT_LT(Vec2::Distance(s.body->position(), armAt.xy()), step + 1e-4f);
}

// Found by random strokes on level 20: a second arrow stuck in the first (both count as the
// character's) touched it, and the first tried to become a child of its own child.
TEST(Arrow, AStuckArrowTouchedByWhatItCarriesStaysWhereItIs) {
  PropsWorld w;
  GameObject* figure = w.Place("Figure", {0, 3});
  ASSERT_TRUE(figure);
  GameObject* arm = figure->FindChild("Arm");
  w.Frame();
  ArrowShot first = Shoot(w, {0.3f, 3}, +1);
  ASSERT_TRUE(first.body);
  ASSERT_TRUE(w.RunUntil([&] { return first.arrow->parent() != nullptr; }, 1));
  ArrowShot second = Shoot(w, {0.3f, 5}, +1);
  ASSERT_TRUE(second.body);
  second.arrow->SetParent(first.arrow, true);
  Contact touch;
  touch.other = second.arrow;
  std::string logged;
  LogSink before = SetLogSink([&logged](LogLevel level, std::string_view, std::string_view text) {
    if (level == LogLevel::Error) logged += std::string(text);
  });
  first.arrow->GetComponent<Arow>()->OnContactBegin(touch);
  SetLogSink(before);
  EXPECT_EQ(logged, "");
  EXPECT_EQ(first.arrow->parent(), arm);
  EXPECT_EQ(second.arrow->parent(), first.arrow);
}

TEST(Bullet, HitVanishesAtOnceAndSwitchesOffATenthOfASecondLater) {
  for (const char* path : {"Bullet", "BareBullet"}) {
    SCOPED_TRACE(path);
    PropsWorld w;
    w.Box("Wall", {2, 0}, {0.2f, 2}, BodyType::Static);
    GameObject* bullet = w.Place(path, {0, 0});
    ASSERT_TRUE(bullet);
    Body* body = bullet->GetComponent<Body>();
    body->SetVelocity({10, 0});
    SpriteRenderer* sprite = bullet->GetComponent<SpriteRenderer>();

    ASSERT_TRUE(w.RunUntil([&] { return w.world.stats().contactBegins > 0; }, 1));
    const double hit = w.now();
    if (sprite) {
      EXPECT_FALSE(sprite->enabled()) << "hidden in the frame of the hit";
    }
    EXPECT_TRUE(bullet->activeSelf());
    EXPECT_TRUE(body->IsInWorld()) << "still in physics while it waits";
    w.Run(hit + 0.08 - w.now());
    EXPECT_TRUE(bullet->activeSelf());
    w.Run(hit + 0.1 - w.now());
    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_FALSE(body->IsInWorld());
    if (sprite) {
      EXPECT_FALSE(sprite->enabled());
    }
  }
}

}  // namespace
}  // namespace ink
