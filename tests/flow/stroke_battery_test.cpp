// The level checker's strokes: the lazy battery drawn from a fixture level's character, the hint
// variations, the seeded random strokes, and the tolerance figure of a fixture whose every
// variation holds.
#include "flow/stroke_battery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "flow/attempt.h"
#include "flow/flow_test_support.h"

using namespace ink;
using namespace ink::testing;

namespace {

// A protected box 1 wide and 2 high on the character layer, standing on the ground at x = 1:
// its box is x 0.5 .. 1.5, y -3 .. -1.
constexpr const char* kCharacterLevel = R"({"format": 1, "root": {"name": "Level4",
  "components": [{"type": "FixtureLevel", "players": [], "Rigidlists": []}],
  "children": [
    {"name": "Ground", "layer": "Ground", "position": [0, -4], "components": [{"type": "BoxCollider", "size": [11.25, 2]}]},
    {"name": "Vase", "layer": "Character", "position": [1, -2],
     "components": [{"type": "Body", "bodyType": "Kinematic"}, {"type": "BoxCollider", "size": [1, 2]}]}
  ]}})";

struct LazyCase {
  const char* name;
  bool characterRelative;
  Vec2 first, last;
  Vec2 through;  // a corner the stroke passes (the first point when it has none to show)
};

class LazyBattery : public ::testing::TestWithParam<LazyCase> {
 protected:
  static void SetUpTestSuite() {
    FixtureAssets assets;
    PlayWorld world(4);
    assets.WriteLevel(4, kCharacterLevel);
    world.flow->PlayLevel(4);
    world.Frames(1);
    viewMin = world.camera->viewMin();
    viewMax = world.camera->viewMax();
    found = CharacterBox(world.scene, Layers::GetMask({"Character"}), charMin, charMax);
    strokes = LazyStrokes(viewMin, viewMax, found, charMin, charMax);
  }
  static inline Vec2 viewMin, viewMax, charMin, charMax;
  static inline bool found = false;
  static inline std::vector<NamedStroke> strokes;
};

// "rotate-15" -> "rotatem15", "flat-4.5" -> "flatm4_5".
std::string TestName(std::string n) {
  for (char& ch : n)
    ch = ch == '-' ? 'm' : ch == '+' ? 'p' : std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
}

void ExpectNear(Vec2 got, Vec2 want) {
  // Collider boxes carry the physics engine's polygon skin of 0.01.
  EXPECT_NEAR(got.x, want.x, 0.02f);
  EXPECT_NEAR(got.y, want.y, 0.02f);
}

TEST_P(LazyBattery, DrawsEachStrokeWhereItBelongs) {
  ASSERT_TRUE(found);
  ExpectNear(charMin, {0.5f, -3});
  ExpectNear(charMax, {1.5f, -1});
  const LazyCase& c = GetParam();
  const NamedStroke* s = nullptr;
  for (const NamedStroke& x : strokes)
    if (x.name == c.name) s = &x;
  ASSERT_NE(s, nullptr) << c.name;
  EXPECT_EQ(s->characterRelative, c.characterRelative);
  // Edges of the screen are taken from the camera; the fixture's portrait screen is 11.25 wide.
  auto resolve = [&](Vec2 p) {
    if (p.x <= -90) p.x = viewMin.x + 0.2f;
    if (p.x >= 90) p.x = viewMax.x - 0.2f;
    return p;
  };
  ExpectNear(s->points.front(), resolve(c.first));
  ExpectNear(s->points.back(), resolve(c.last));
  // Distance from the corner or point `through` to the stroke's polyline.
  const Vec2 t = resolve(c.through);
  float nearest = (s->points.front() - t).Length();
  for (size_t i = 1; i < s->points.size(); ++i) {
    const Vec2 a = s->points[i - 1], b = s->points[i], ab = b - a;
    EXPECT_LE(ab.Length(), kBatteryPointSpacing + 1e-4f);
    const float k =
        std::clamp(((t - a).x * ab.x + (t - a).y * ab.y) / std::max(ab.SqrLength(), 1e-12f), 0.0f, 1.0f);
    nearest = std::min(nearest, (a + ab * k - t).Length());
  }
  EXPECT_LT(nearest, 0.03f);
}

// -100 / 100 in x: the screen's left / right edge, 0.2 inside. Character box: x 0.5 .. 1.5,
// y -3 .. -1, centre (1, -2); half its diagonal is 1.118.
INSTANTIATE_TEST_SUITE_P(
    Fixture, LazyBattery,
    ::testing::Values(LazyCase{"flat3", false, {-100, 3}, {100, 3}, {0, 3}},
                      LazyCase{"flat-4.5", false, {-100, -4.5f}, {100, -4.5f}, {0, -4.5f}},
                      LazyCase{"diagonal-up", false, {-100, -5.5f}, {100, 4}, {-100, -5.5f}},
                      LazyCase{"diagonal-down", false, {-100, 4}, {100, -5.5f}, {100, -5.5f}},
                      LazyCase{"wall-3", false, {-3, 4}, {-3, -5.5f}, {-3, 0}},
                      LazyCase{"circle", true, {1, -2 + 1.618f}, {1, -2 + 1.618f}, {1, -2 - 1.618f}},
                      LazyCase{"box", true, {0, -3}, {2, -3}, {0, -0.5f}},
                      LazyCase{"tent", true, {-0.5f, -3}, {2.5f, -3}, {1, 0}},
                      LazyCase{"roof", true, {-0.5f, -0.4f}, {2.5f, -0.4f}, {1, -0.4f}},
                      LazyCase{"scribble", true, {0, 0}, {2, 0}, {0.25f, 1}},
                      LazyCase{"headbar", true, {0.5f, -0.83f}, {1.5f, -0.83f}, {1, -0.83f}},
                      LazyCase{"wall-left", true, {-0.1f, 0.5f}, {-0.1f, -3}, {-0.1f, -1}},
                      LazyCase{"wall-right", true, {2.1f, 0.5f}, {2.1f, -3}, {2.1f, -1}}),
    [](const auto& info) { return TestName(info.param.name); });

TEST(LazyBatterySet, WithoutCharactersOnlyTheLevelIgnoringStrokes) {
  const std::vector<NamedStroke> all = LazyStrokes({-5.6f, -10}, {5.6f, 10}, true, {0, 0}, {1, 1});
  const std::vector<NamedStroke> none = LazyStrokes({-5.6f, -10}, {5.6f, 10}, false, {}, {});
  int relative = 0;
  for (const NamedStroke& s : all) relative += s.characterRelative ? 1 : 0;
  EXPECT_EQ(all.size(), 19u);
  EXPECT_EQ(relative, 8);
  EXPECT_EQ(none.size(), 11u);
  for (const NamedStroke& s : none) EXPECT_FALSE(s.characterRelative) << s.name;
}

struct VariationCase {
  const char* name;
  Vec2 first, last;
};

class HintVariation : public ::testing::TestWithParam<VariationCase> {};

// The hint (0, 0) .. (2, 0): its box's centre is (1, 0).
TEST_P(HintVariation, MovesTheWholeHint) {
  const std::vector<NamedStroke> all = HintVariations({{0, 0}, {1, 0}, {2, 0}});
  ASSERT_EQ(all.size(), 16u);
  const VariationCase& c = GetParam();
  const NamedStroke* s = nullptr;
  for (const NamedStroke& x : all)
    if (x.name == c.name) s = &x;
  ASSERT_NE(s, nullptr) << c.name;
  ASSERT_EQ(s->points.size(), 3u);
  ExpectNear(s->points.front(), c.first);
  ExpectNear(s->points.back(), c.last);
}

const float kCos15 = std::cos(15 * float(M_PI) / 180), kSin15 = std::sin(15 * float(M_PI) / 180);
INSTANTIATE_TEST_SUITE_P(
    Table, HintVariation,
    ::testing::Values(
        VariationCase{"left0.3", {-0.3f, 0}, {1.7f, 0}}, VariationCase{"up1.2", {0, 1.2f}, {2, 1.2f}},
        VariationCase{"down0.6", {0, -0.6f}, {2, -0.6f}}, VariationCase{"right1.2", {1.2f, 0}, {3.2f, 0}},
        VariationCase{"scale0.7", {0.3f, 0}, {1.7f, 0}}, VariationCase{"scale1.3", {-0.3f, 0}, {2.3f, 0}},
        VariationCase{"rotate+15", {1 - kCos15, -kSin15}, {1 + kCos15, kSin15}},
        VariationCase{"rotate-15", {1 - kCos15, kSin15}, {1 + kCos15, -kSin15}}),
    [](const auto& info) { return TestName(info.param.name); });

TEST(RandomStrokes, TheSameForALevelAndInsideTheBand) {
  const std::vector<NamedStroke> a = RandomStrokes(7, {-5.6f, -10}, {5.6f, 10});
  const std::vector<NamedStroke> b = RandomStrokes(7, {-5.6f, -10}, {5.6f, 10});
  const std::vector<NamedStroke> other = RandomStrokes(8, {-5.6f, -10}, {5.6f, 10});
  ASSERT_EQ(a.size(), size_t(kRandomStrokes));
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].points, b[i].points);
    ASSERT_GE(a[i].points.size(), 2u);
    for (Vec2 p : a[i].points) {
      EXPECT_GE(p.y, kPuzzleBandBottom);
      EXPECT_LE(p.y, kPuzzleBandTop);
      EXPECT_GE(p.x, -5.4f - 1e-4f);
      EXPECT_LE(p.x, 5.4f + 1e-4f);
    }
  }
  EXPECT_NE(a[0].points, other[0].points);
}

// A man in a shaft 1.4 wide between two broad walls (tops at y = -1), a weight held above him: a
// flat lid across the shaft, drawn 1.4 above the walls so that it falls flat onto them, is the
// answer; every variation of it still spans the shaft clear of the walls, so every one wins.
constexpr const char* kShaftLevel = R"({"format": 1, "root": {"name": "Level5",
  "components": [{"type": "FixtureLevel", "players": ["man"], "Rigidlists": ["weight"]}],
  "children": [
    {"name": "Floor", "layer": "Ground", "position": [0, -6], "components": [{"type": "BoxCollider", "size": [11.25, 2]}]},
    {"name": "WallL", "layer": "Ground", "position": [-2.7, -3], "components": [{"type": "BoxCollider", "size": [4, 4]}]},
    {"name": "WallR", "layer": "Ground", "position": [2.7, -3], "components": [{"type": "BoxCollider", "size": [4, 4]}]},
    {"name": "Man", "id": "man", "prefab": "prefabs/StickMan", "position": [0, -4.05]},
    {"name": "Weight", "id": "weight", "tag": "Finish", "layer": "Hazard", "position": [0, 3],
     "components": [{"type": "Body", "mass": 3, "simulated": false}, {"type": "BoxCollider", "size": [0.9, 0.8]}]}
  ]}})";

int Tolerance(int level, const std::vector<Vec2>& hint) {
  int wins = 0;
  for (const NamedStroke& v : HintVariations(hint)) {
    PlayWorld world(5);
    world.UseGameMasks();
    if (PlayAttempt(world.scene, level, v.points).result == AttemptResult::Won)
      ++wins;
    else
      ADD_FAILURE() << v.name << " lost";  // reported for the level that should hold
  }
  return wins;
}

TEST(HintTolerance, EveryVariationOfAnAnswerThatSpansTheShaftWins) {
  FixtureAssets assets;
  assets.WriteLevel(5, kShaftLevel);
  EXPECT_EQ(Tolerance(5, SamplePolyline({{-3, 0.4f}, {3, 0.4f}})), 16);
}

}  // namespace
