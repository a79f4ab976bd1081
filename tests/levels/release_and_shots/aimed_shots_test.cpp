// Aimed shots: the pre-aim on the first frame and the shot at the release, measured as the
// velocity each push gives the weightless projectile during one physics step.
#include <gtest/gtest.h>

#include <string>

#include "levels/level_family.h"
#include "levels/release_and_shots/level_script_test.h"

using namespace ink;
using namespace ink::testing;

namespace {

class AimedShots : public LevelScriptTest {
 protected:
  // The summed pushes at every character from the projectile's current position.
  Vec2 Expected(const GameObject* projectile, float factor, float lift) const {
    Vec2 sum{};
    for (const Ref<Player>& c : level()->players)
      sum += AimForce(Pos(projectile), Pos(c->gameObject()), factor, lift);
    return sum;
  }
  static void ExpectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f + 1e-4f * std::abs(want.x)) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f + 1e-4f * std::abs(want.y)) << what;
  }
};

struct ShotCase {
  const char* name;
  int level;
  float preAim;  // 0: no first-frame push
  const char* sound;
  float shot;
  bool showsHint;
};

class AimedShot : public AimedShots, public ::testing::WithParamInterface<ShotCase> {};

// Both characters pull on the projectile: the pushes add up, each growing with its distance and
// aimed one unit above the character's origin.
TEST_P(AimedShot, PushesAtBothCharactersOnTheFirstFrameAndAtTheRelease) {
  const ShotCase& c = GetParam();
  LoadLayout(c.level, "aimed_bullet");
  EXPECT_EQ(world.journal.Count("show hint"), c.showsHint ? 1 : 0);
  Body* bullet = BodyOf("Bullet");
  ASSERT_NE(bullet, nullptr);  // readied: moved under the level object, keeping its place
  EXPECT_EQ(Pos(bullet->gameObject()), (Vec2{-4, 3}));
  EXPECT_EQ(bullet->bodyType(), BodyType::Dynamic);
  EXPECT_TRUE(bullet->simulated());

  Vec2 before = bullet->velocity();
  Vec2 want = DeltaV(Expected(bullet->gameObject(), c.preAim, 1), bullet->mass());
  OneStep();
  ExpectNear(bullet->velocity() - before, want, "pre-aim");

  world.journal.lines.clear();
  before = bullet->velocity();
  want = DeltaV(Expected(bullet->gameObject(), c.shot, 1), bullet->mass());
  ReleaseWithoutLine();
  EXPECT_EQ(world.journal.Count(std::string("sound ") + c.sound), 1);
  OneStep();
  ExpectNear(bullet->velocity() - before, want, "shot");
}

// level, pre-aim factor, sound, shot factor, shows the hint
INSTANTIATE_TEST_SUITE_P(Levels, AimedShot,
                         ::testing::Values(ShotCase{"Level1", 1, 20, "gunshot", 700, true},
                                           ShotCase{"Level8", 8, 20, "gunshot", 700, false},
                                           ShotCase{"Level67", 67, 20, "gunshot", 700, false},
                                           ShotCase{"Level10", 10, 1, "arow", 70, false},
                                           ShotCase{"Level18", 18, 10, "gunshot", 1000, false},
                                           ShotCase{"Level63", 63, 10, "gunshot", 1000, false},
                                           ShotCase{"Level65", 65, 10, "gunshot", 1000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AimedShots, WithNobodyToAimAtTheBulletIsReadiedButNotPushed) {
  LoadLayout(8, "aimed_bullet_alone");
  Body* bullet = BodyOf("Bullet");
  ASSERT_NE(bullet, nullptr);
  EXPECT_TRUE(bullet->simulated());
  ReleaseWithoutLine();
  EXPECT_EQ(world.journal.Count("sound gunshot"), 1);
  world.Run(0.2);
  EXPECT_EQ(bullet->velocity(), (Vec2{0, 0}));
}

// Level 26 has no pre-aim and aims at the characters' origins.
TEST_F(AimedShots, Level26ShootsEachArrowAtTheOriginsWithOneSound) {
  LoadLayout(26, "aimed_arrows");
  Body* arrows[] = {BodyOf("Arrow1"), BodyOf("Arrow2")};
  for (Body* a : arrows) {
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->simulated());  // nothing readied it before the release
  }
  Vec2 want[2];
  for (int i = 0; i < 2; ++i) want[i] = DeltaV(Expected(arrows[i]->gameObject(), 100, 0), arrows[i]->mass());
  ReleaseWithoutLine();
  EXPECT_EQ(world.journal.Count("sound arow"), 1);
  OneStep();
  for (int i = 0; i < 2; ++i) ExpectNear(arrows[i]->velocity(), want[i], "arrow " + std::to_string(i + 1));
}

// Level 20 draws a lift in [-0.5, 0.5) for every character and every arrow: the x part of the push
// is exact, the y part reveals the lifts.
TEST_F(AimedShots, Level20GivesEveryArrowItsOwnRandomLifts) {
  LoadLayout(20, "aimed_arrows");
  Body* arrows[] = {BodyOf("Arrow1"), BodyOf("Arrow2")};
  OneStep();  // the pre-aim acts first
  Vec2 exact[2];
  for (int i = 0; i < 2; ++i) exact[i] = Expected(arrows[i]->gameObject(), 100, 0);  // lift 0
  Vec2 before[2] = {arrows[0]->velocity(), arrows[1]->velocity()};
  ReleaseWithoutLine();
  EXPECT_EQ(world.journal.Count("sound arow"), 1);
  OneStep();
  float liftSum[2];
  for (int i = 0; i < 2; ++i) {
    Vec2 force = (arrows[i]->velocity() - before[i]) * (arrows[i]->mass() / kStep);
    EXPECT_NEAR(force.x, exact[i].x, 0.05f);
    liftSum[i] = (force.y - exact[i].y) / 100;  // the two characters' lifts together
    EXPECT_GE(liftSum[i], -1.0f);
    EXPECT_LT(liftSum[i], 1.0f);
  }
  EXPECT_GT(std::abs(liftSum[0] - liftSum[1]), 1e-4f);
}

// Level 12: no pre-aim; a thrust aimed once at the release from the last character, then added
// every frame without re-aiming.
TEST_F(AimedShots, Level12ThrustsEveryFrameTowardsTheLastCharacter) {
  LoadLayout(12, "aimed_bullet");
  Body* bullet = BodyOf("Bullet");
  EXPECT_FALSE(bullet->simulated());
  const Vec2 last = AimForce(Pos(bullet->gameObject()), Pos(Figure(1)->gameObject()), 20, 1);
  ReleaseWithoutLine();
  EXPECT_EQ(world.journal.Count("sound gunshot"), 0);
  world.Frames(30);
  const Vec2 v1 = bullet->velocity();
  world.Frames(30);
  const Vec2 v2 = bullet->velocity();
  // Parallel to the last character's aim, not to the sum of both.
  EXPECT_NEAR(v2.x * last.y - v2.y * last.x, 0, 1e-3f * v2.Length() * last.Length());
  EXPECT_GT(v2.x, 0);
  // Sixty frames of force give one step's impulse each.
  EXPECT_NEAR(v2.Length(), 2 * v1.Length(), 0.1f * v1.Length());
  EXPECT_NEAR(v2.Length(), (DeltaV(last, bullet->mass()) * 60).Length(), 0.05f * v2.Length());
}

// Level 14: two bullets pushed straight right, 5 on the first frame and 1000 at the release.
TEST_F(AimedShots, Level14PushesBothBulletsStraightRight) {
  Load(14);
  Body* bullets[] = {BodyOf("B1"), BodyOf("B2")};
  Vec2 before[2] = {bullets[0]->velocity(), bullets[1]->velocity()};
  OneStep();
  for (int i = 0; i < 2; ++i)
    ExpectNear(bullets[i]->velocity() - before[i], DeltaV({5, 0}, bullets[i]->mass()), "nudge");
  for (int i = 0; i < 2; ++i) before[i] = bullets[i]->velocity();
  ReleaseWithoutLine();
  EXPECT_EQ(world.journal.Count("sound gunshot"), 1);
  OneStep();
  for (int i = 0; i < 2; ++i)
    ExpectNear(bullets[i]->velocity() - before[i], DeltaV({1000, 0}, bullets[i]->mass()), "shot");
}

// Level 35: three arrows, each at its own target point, factor 1 then 50; one sound.
TEST_F(AimedShots, Level35AimsEachArrowAtItsOwnTarget) {
  Load(35);
  const char* arrows[] = {"A1", "A2", "A3"};
  const char* targets[] = {"T1", "T2", "T3"};
  Vec2 before[3], want[3];
  for (int i = 0; i < 3; ++i) {
    before[i] = BodyOf(arrows[i])->velocity();
    want[i] = DeltaV(AimForce(Pos(Object(arrows[i])), Pos(Object(targets[i])), 1, 1), 10);
  }
  OneStep();
  for (int i = 0; i < 3; ++i) ExpectNear(BodyOf(arrows[i])->velocity() - before[i], want[i], arrows[i]);
  for (int i = 0; i < 3; ++i) {
    before[i] = BodyOf(arrows[i])->velocity();
    want[i] = DeltaV(AimForce(Pos(Object(arrows[i])), Pos(Object(targets[i])), 50, 1), 10);
  }
  ReleaseWithoutLine();
  EXPECT_EQ(world.journal.Count("sound arow"), 1);
  OneStep();
  for (int i = 0; i < 3; ++i) ExpectNear(BodyOf(arrows[i])->velocity() - before[i], want[i], arrows[i]);
}

TEST_F(AimedShots, Level58LobsUpAndToTheLeft) {
  Load(58);
  Body* ball = BodyOf("Ball");
  ReleaseWithoutLine();
  EXPECT_EQ(ball->velocity(), (Vec2{-5, 5}));
  EXPECT_EQ(ball->gravityScale(), 1.f);
  EXPECT_EQ(world.journal.Count("sound gunshot") + world.journal.Count("sound arow"), 0);
}

}  // namespace
