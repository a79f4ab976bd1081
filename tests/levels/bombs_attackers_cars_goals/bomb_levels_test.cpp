// Bomb levels: the bombers' drops and their return to the pool on replay, the thrown bombs, and
// level 21's computed verdict.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "actors/boom.h"
#include "drawing/object_pool.h"
#include "levels/bombs_attackers_cars_goals/bombs_attackers_cars_goals_test.h"
#include "platform/assets/assets.h"

using namespace ink;
using namespace ink::testing;

namespace {

// The bombs lying at the scene root, outside every level copy, that are active.
std::vector<GameObject*> DroppedBombs(Scene& scene) {
  std::vector<GameObject*> out;
  for (Boom* b : scene.FindObjectsOfType<Boom>())
    if (!b->gameObject()->parent()) out.push_back(b->gameObject());
  return out;
}

struct BomberCase {
  int level;
  float vx;  // the plane's velocity while it flies
};
std::ostream& operator<<(std::ostream& out, const BomberCase& c) { return out << "Level" << c.level; }

class Bomber : public LevelsB, public ::testing::WithParamInterface<BomberCase> {};

// Nothing moves before the release; from it on the plane holds its velocity and drops a falling
// bomb at its drop point at once and then every half second: 10 bombs by 4.9 s.
TEST_P(Bomber, DropsABombEveryHalfSecondFromTheRelease) {
  const BomberCase& c = GetParam();
  LoadLayout(c.level, "bomber");
  Body* plane = Get("Plane");
  GameObject* pos = Object("Plane/Pos");
  ASSERT_TRUE(plane && pos);

  world.Frames(30);
  EXPECT_TRUE(DroppedBombs(world.scene).empty());
  EXPECT_EQ(plane->velocity(), (Vec2{0, 0}));

  const Vec2 dropPoint = Pos(pos);
  Release();
  std::vector<GameObject*> first = DroppedBombs(world.scene);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(Pos(first[0]), dropPoint);

  for (int i = 1; i <= 10; ++i) {
    RunUntil(0.5 * i - 0.25);
    EXPECT_EQ(DroppedBombs(world.scene).size(), size_t(i)) << "at " << SinceRelease() << " s";
    EXPECT_EQ(plane->velocity(), (Vec2{c.vx, 0}));
  }
  RunUntil(4.9);
  EXPECT_EQ(DroppedBombs(world.scene).size(), 10u);
  EXPECT_NEAR(Pos(plane->gameObject()).x - dropPoint.x, c.vx * SinceRelease(), 0.1);

  Body* bomb = first[0]->GetComponent<Body>();
  EXPECT_EQ(bomb->bodyType(), BodyType::Dynamic);
  EXPECT_TRUE(bomb->simulated());
  EXPECT_LT(Pos(first[0]).y, dropPoint.y - 1);  // it fell
}

INSTANTIATE_TEST_SUITE_P(Planes, Bomber,
                         ::testing::Values(BomberCase{27, 5}, BomberCase{41, 5}, BomberCase{42, -5},
                                           BomberCase{43, -5}, BomberCase{45, -5}, BomberCase{52, -5},
                                           BomberCase{69, -5}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class BomberReplay : public LevelsB, public ::testing::WithParamInterface<bool> {};

// The dropped bombs are not part of the level copy; the level's destruction hands every one back:
// into the pool when one exists for the bomb template (and the next attempt reuses them),
// destroyed otherwise.
TEST_P(BomberReplay, HandsEveryDroppedBombBackWhenTheLevelGoes) {
  const bool pooled = GetParam();
  LoadLayout(27, "bomber");
  LoadResult bomb = Assets::Main().LoadTemplate("Level/DroppedBomb");  // the level's bomb template
  ASSERT_TRUE(bomb);
  ObjectPool* pool = world.scene.CreateObject("ObjectPool")->AddComponent<ObjectPool>();
  if (pooled) pool->CreatePool(bomb, 0);

  Release();
  RunUntil(4.9);
  ASSERT_EQ(DroppedBombs(world.scene).size(), 10u);

  world.flow->PlayAgain();
  world.Frames(1);
  EXPECT_TRUE(DroppedBombs(world.scene).empty());
  EXPECT_EQ(pool->CountSpawned(bomb), 0);
  if (pooled) {
    EXPECT_EQ(pool->CountPooled(bomb), 10);
    for (Boom* b : world.scene.FindObjectsOfType<Boom>(true)) {
      EXPECT_EQ(b->gameObject()->parent(), pool->gameObject()) << "a waiting copy lies in the pool";
      EXPECT_FALSE(b->gameObject()->activeSelf());
    }
  } else {
    EXPECT_TRUE(world.scene.FindObjectsOfType<Boom>(true).empty());
  }

  // The new attempt drops nothing until its own release, then takes from the pool first.
  world.Frames(30);
  EXPECT_TRUE(DroppedBombs(world.scene).empty());
  Release();
  EXPECT_EQ(DroppedBombs(world.scene).size(), 1u);
  EXPECT_EQ(pool->CountPooled(bomb), pooled ? 9 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pool, BomberReplay, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pooled" : "NoPool"; });

struct ThrowCase {
  int level;
  std::string fields;
  // Velocity after the release of B1, B2, B3 (unit mass, weightless: force x step); a body left out
  // of the simulation is marked by `simulated`.
  Vec2 v[3];
  bool simulated[3];
  bool spinnerDynamic;
};
std::ostream& operator<<(std::ostream& out, const ThrowCase& c) { return out << "Level" << c.level; }

class ThrownBombs : public LevelsB, public ::testing::WithParamInterface<ThrowCase> {};

// Bodies switched on at the release, each pushed once (or not at all); level 17 first stops its
// bomb, whatever it was doing.
TEST_P(ThrownBombs, AreSwitchedOnAndPushedOnceAtTheRelease) {
  const ThrowCase& c = GetParam();
  LoadLayout(c.level, "thrown", c.fields);
  Body* bombs[3] = {Get("B1"), Get("B2"), Get("B3")};
  for (Body* b : bombs) {
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->simulated());
    b->SetVelocity({3, -2});  // stopped (level 17) or kept by the release
  }
  Release();
  RunUntil(0.1);  // before any two of them can meet
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bombs[i]->simulated(), c.simulated[i]) << "B" << i + 1;
    if (!c.simulated[i]) continue;
    EXPECT_NEAR(bombs[i]->velocity().x, c.v[i].x, 1e-3) << "B" << i + 1;
    EXPECT_NEAR(bombs[i]->velocity().y, c.v[i].y, 1e-3) << "B" << i + 1;
  }
  EXPECT_EQ(Get("Spinner")->bodyType() == BodyType::Dynamic, c.spinnerDynamic);
}

constexpr Vec2 kKept{3, -2};
INSTANTIATE_TEST_SUITE_P(
    Levels, ThrownBombs,
    ::testing::Values(
        ThrowCase{
            17, R"(, "boom": "b1")", {{-1500 * kStep, 1500 * kStep}, {}, {}}, {true, false, false}, false},
        ThrowCase{71,
                  R"(, "boom": "b1", "vongxoay": "spin")",
                  {{3 + 1200 * kStep, -2 + 1200 * kStep}, {}, {}},
                  {true, false, false},
                  true},
        ThrowCase{72,
                  R"(, "boom": "b1", "boom2": "b2", "boom3": "b3")",
                  {kKept, {3 - 1200 * kStep, -2 + 1200 * kStep}, {3 + 1200 * kStep, -2 + 1200 * kStep}},
                  {true, true, true},
                  false},
        ThrowCase{95, R"(, "boom": "b1")", {kKept, {}, {}}, {true, false, false}, false}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

struct Level21Case {
  const char* name;
  bool playerLife, enemyLife, bystanderLife;
  bool lostBefore;  // something wrote false during play
  Verdict verdict;
};
std::ostream& operator<<(std::ostream& out, const Level21Case& c) { return out << c.name; }

class Level21Verdict : public LevelsB, public ::testing::WithParamInterface<Level21Case> {};

// Won exactly when Enemy is dead and Player alive, assigned either way; other characters do not
// count. The bomb goes off for show after the verdict, which it cannot change.
TEST_P(Level21Verdict, IsComputedFromTheTwoNamedCharacters) {
  const Level21Case& c = GetParam();
  Load(21);
  Verdict v = Judge([&] {
    Figure(0)->Life = c.playerLife;
    Figure(1)->Life = c.enemyLife;
    Figure(2)->Life = c.bystanderLife;
    if (c.lostBefore) level()->_victory = false;
  });
  EXPECT_EQ(v, c.verdict);
  EXPECT_EQ(world.journal.Count("sound boom"), 0);
  world.Frames(20);
  EXPECT_EQ(world.journal.Count("sound boom"), 1);
  EXPECT_EQ(world.flow->verdict(), c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Level21Verdict,
    ::testing::Values(Level21Case{"EnemyDeadPlayerAlive", true, false, true, false, Verdict::Won},
                      Level21Case{"BystanderDeadToo", true, false, false, false, Verdict::Won},
                      Level21Case{"AssignedTrueOverAnEarlierFalse", true, false, true, true, Verdict::Won},
                      Level21Case{"EnemyAlive", true, true, true, false, Verdict::Lost},
                      Level21Case{"BothDead", false, false, true, false, Verdict::Lost},
                      Level21Case{"PlayerDeadEnemyAlive", false, true, true, false, Verdict::Lost}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
