// The bomb: its push law through the real routine and world, the timeline of a contact explosion,
// the "ActiveBoom" case with two characters, the show-only Explose, and tags it ignores.
#include "actors/boom.h"

#include <gtest/gtest.h>

#include "actors/player.h"
#include "platform/physics/body.h"
#include "platform/render/animation_player.h"
#include "platform/render/particle_effect.h"
#include "props_world.h"

namespace ink {
namespace {

using testing::PropsWorld;

constexpr float kTargetMass = 1000;   // keeps the speeds a push gives well inside the engine's limits
constexpr float kFrame60 = 1 / 60.f;  // a quarter second is a whole number of these frames

struct Armed {
  Boom* boom = nullptr;
  Body* body = nullptr;
  AnimationPlayer* anim = nullptr;
  ParticleEffect* fuse = nullptr;
};

Armed PlaceBomb(PropsWorld& w, Vec2 at = {0, 0}) {
  GameObject* o = w.Place("Bomb", at);
  Armed a;
  if (!o) return a;
  a.boom = o->GetComponent<Boom>();
  a.body = o->GetComponent<Body>();
  a.anim = o->GetComponent<AnimationPlayer>();
  a.fuse = o->GetComponentInChildren<ParticleEffect>();
  return a;
}

// A "Player"-tagged box resting against the bomb, so that the first step makes the contact. It
// has no Player above it: the bomb reads only the tag, and throws such an object like any other.
Body* Toucher(PropsWorld& w, const std::string& tag = "Player") {
  Body* b = w.Box("Toucher", {0, 0.45f}, {0.4f, 0.4f}, BodyType::Dynamic, tag);
  b->SetMass(kTargetMass);
  return b;
}

// Runs until the bomb has gone off by contact; returns the time of that frame (or -1).
double UntilContact(PropsWorld& w, const Armed& bomb) {
  return w.RunUntil([&] { return bomb.boom->exploded(); }, 1) ? w.now() : -1;
}

// Puts `b` at `at`, at rest, as the place the push will be computed from.
void MoveAway(Body& b, Vec2 at) {
  b.SetPosition(at);
  b.SetVelocity({0, 0});
}

bool Moving(const Body& b) { return !(b.velocity() == Vec2(0, 0)); }

// The force that acted on `b` during the last physics step, from its change of velocity (no
// gravity, no drag, and the body was at rest before).
Vec2 ForceFrom(const Body& b) { return b.velocity() * (b.mass() / PropsWorld::kStep); }

struct PushCase {
  Vec2 d;         // target minus bomb when the push is computed
  Vec2 expected;  // the force
};

class BombPush : public ::testing::TestWithParam<PushCase> {};

TEST_P(BombPush, IsTheFirstMultipleOfTheDistanceReaching50000) {
  const PushCase& c = GetParam();
  EXPECT_EQ(Boom::PushVector(c.d), c.expected);

  PropsWorld w;
  w.world.SetGravity({0, 0});
  Armed bomb = PlaceBomb(w);
  ASSERT_TRUE(bomb.boom);
  Body* target = Toucher(w);
  ASSERT_GE(UntilContact(w, bomb), 0);
  // The push is computed from where the target is when it comes, not where it touched.
  MoveAway(*target, c.d);
  ASSERT_TRUE(w.RunUntil([&] { return Moving(*target); }, 1));
  Vec2 force = ForceFrom(*target);
  EXPECT_NEAR(force.x, c.expected.x, 1.0f);
  EXPECT_NEAR(force.y, c.expected.y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Law, BombPush,
                         ::testing::Values(PushCase{{10, 0}, {50000, 0}},  // k = 5000 reaches exactly 50000
                                           PushCase{{7, 0}, {56000, 0}},  // k = 7000 gives 49000, still short
                                           PushCase{{30, 0}, {60000, 0}},  // k = 2000 already beyond
                                           PushCase{{-3, 4}, {-30000, 40000}}, PushCase{{0, -3}, {0, -51000}},
                                           PushCase{{0, 0}, {0, 50000}}));  // on the bomb: straight up

// The search as it is told: try k = 2000, 3000, ... until |d·k| reaches 50000.
Vec2 WalkedPush(Vec2 d) {
  Vec2 v{};
  for (long k = 2000; v.Length() < 50000.0f; k += 1000) v = d * static_cast<float>(k);
  return v;
}

TEST(Bomb, PushLawGivesWhatTheStepwiseSearchGivesAtAnyDistance) {
  for (Vec2 d : {Vec2{0.001f, 0}, Vec2{0, -0.0123f}, Vec2{0.37f, 0.2f}, Vec2{1, 0}, Vec2{-4.99f, 0},
                 Vec2{5, 0}, Vec2{3, -4}, Vec2{24.99f, 0}, Vec2{0, 25}, Vec2{17.5f, 17.5f}, Vec2{-1000, 3}}) {
    SCOPED_TRACE(::testing::Message() << d);
    EXPECT_EQ(Boom::PushVector(d), WalkedPush(d));
  }
}

TEST(Bomb, ContactGoesOffAtOnceSoundsAfterAQuarterAndPushesAfterHalfASecond) {
  PropsWorld w(kFrame60);
  w.world.SetGravity({0, 0});
  Armed bomb = PlaceBomb(w);
  ASSERT_TRUE(bomb.boom);
  Body* target = Toucher(w);
  const double contact = UntilContact(w, bomb);
  ASSERT_GE(contact, 0);
  EXPECT_FALSE(bomb.body->simulated());
  EXPECT_EQ(bomb.anim->speed, 1);
  EXPECT_TRUE(bomb.fuse->isEmitting());
  MoveAway(*target, {10, 0});

  w.RunTo(contact + 0.25 - kFrame60);
  EXPECT_EQ(w.sounds->Count("boom"), 0);
  w.RunTo(contact + 0.25);
  ASSERT_EQ(w.sounds->Count("boom"), 1);
  EXPECT_NEAR(w.sounds->played[0].time, contact + 0.25, 1e-5);
  EXPECT_TRUE(bomb.fuse->isEmitting()) << "the fuse burns until the push";

  w.RunTo(contact + 0.5 - kFrame60);
  EXPECT_TRUE(bomb.fuse->isEmitting());
  w.RunTo(contact + 0.5);
  EXPECT_FALSE(bomb.fuse->isEmitting());
  EXPECT_FALSE(Moving(*target)) << "added at 0.5 s, it acts in the next physics step";
  ASSERT_TRUE(w.RunUntil([&] { return Moving(*target); }, PropsWorld::kStep + 1e-4));
  EXPECT_NEAR(ForceFrom(*target).x, 50000, 1.0f);

  w.Run(1);
  EXPECT_EQ(w.sounds->Count("boom"), 1);
  EXPECT_TRUE(bomb.boom->exploded());
  EXPECT_FALSE(bomb.body->simulated()) << "nothing re-arms a bomb";
}

class BombIgnores : public ::testing::TestWithParam<const char*> {};

TEST_P(BombIgnores, ContactsOfOtherTags) {
  PropsWorld w;
  Armed bomb = PlaceBomb(w);
  ASSERT_TRUE(bomb.boom);
  Toucher(w, GetParam());
  w.Run(1);
  EXPECT_GT(w.world.stats().contactBegins, 0) << "the contact happened";
  EXPECT_FALSE(bomb.boom->exploded());
  EXPECT_TRUE(bomb.body->simulated());
  EXPECT_EQ(bomb.anim->speed, 0);
  EXPECT_TRUE(bomb.fuse->isEmitting());
  EXPECT_TRUE(w.sounds->played.empty());
}

INSTANTIATE_TEST_SUITE_P(Tags, BombIgnores,
                         ::testing::Values("Untagged", "Finish", "Respawn", "Bullet", "Connect"));

TEST(Bomb, ActiveBoomKillsEveryCharacterAtOnceAndThrowsEachAway) {
  PropsWorld w(kFrame60);
  w.world.SetGravity({0, 0});
  Armed bomb = PlaceBomb(w);
  ASSERT_TRUE(bomb.boom);
  GameObject* left = w.Place("Figure", {-3, 0});
  GameObject* right = w.Place("Figure", {4, 1});
  ASSERT_TRUE(left && right);
  w.Frame();  // the figures lock themselves on their first frame
  Player* a = left->GetComponent<Player>();
  Player* b = right->GetComponent<Player>();
  Body* ba = left->GetComponent<Body>();
  Body* bb = right->GetComponent<Body>();
  ASSERT_TRUE(a->Life && b->Life);
  EXPECT_EQ(ba->bodyType(), BodyType::Kinematic);

  w.Box("Igniter", {0, -0.45f}, {0.4f, 0.4f}, BodyType::Dynamic, "ActiveBoom");
  const double contact = UntilContact(w, bomb);
  ASSERT_GE(contact, 0);
  EXPECT_FALSE(a->Life);
  EXPECT_FALSE(b->Life);
  for (Body* torso : {ba, bb}) {
    EXPECT_EQ(torso->bodyType(), BodyType::Dynamic) << "a ragdoll";
    EXPECT_FALSE(Moving(*torso));
  }

  w.RunTo(contact + 0.25);
  EXPECT_EQ(w.sounds->Count("boom"), 2) << "one per character";
  EXPECT_EQ(w.sounds->Count("lose"), 0) << "the bomb plays no death sound";
  w.RunTo(contact + 0.5);
  EXPECT_FALSE(Moving(*ba) || Moving(*bb));
  ASSERT_TRUE(w.RunUntil([&] { return Moving(*ba) && Moving(*bb); }, PropsWorld::kStep + 1e-4));
  // Each thrown away from the bomb.
  EXPECT_LT(ba->velocity().x, -1);
  EXPECT_GT(bb->velocity().x, 1);
  EXPECT_GT(bb->velocity().y, 0);
  EXPECT_EQ(w.sounds->Count("boom"), 2);
}

TEST(Bomb, ExploseOnAnArmedBombIsOnlyAShowAndLeavesItArmed) {
  PropsWorld w(kFrame60);
  w.world.SetGravity({0, 0});
  Armed bomb = PlaceBomb(w);
  ASSERT_TRUE(bomb.boom);
  w.Frame();
  const double start = w.now();
  bomb.boom->Explose();
  EXPECT_EQ(bomb.anim->speed, 1) << "the animation starts at once";
  w.RunTo(start + 0.25 - kFrame60);
  EXPECT_EQ(w.sounds->Count("boom"), 0);
  EXPECT_TRUE(bomb.fuse->isEmitting());
  w.RunTo(start + 0.25);
  EXPECT_EQ(w.sounds->Count("boom"), 1);
  EXPECT_FALSE(bomb.fuse->isEmitting());
  EXPECT_FALSE(bomb.boom->exploded());
  EXPECT_TRUE(bomb.body->simulated());

  // Still armed: a later touch blows the toucher away.
  Body* target = Toucher(w);
  ASSERT_GE(UntilContact(w, bomb), 0);
  MoveAway(*target, {0, 7});
  ASSERT_TRUE(w.RunUntil([&] { return Moving(*target); }, 1));
  EXPECT_NEAR(ForceFrom(*target).y, 56000, 1.0f);
  EXPECT_EQ(w.sounds->Count("boom"), 2);
}

TEST(Bomb, ExploseAfterItWentOffByContactDoesNothing) {
  PropsWorld w;
  Armed bomb = PlaceBomb(w);
  ASSERT_TRUE(bomb.boom);
  Toucher(w);
  ASSERT_GE(UntilContact(w, bomb), 0);
  w.Run(1);
  ASSERT_EQ(w.sounds->Count("boom"), 1);
  bomb.boom->Explose();
  w.Run(1);
  EXPECT_EQ(w.sounds->Count("boom"), 1);
}

}  // namespace
}  // namespace ink
