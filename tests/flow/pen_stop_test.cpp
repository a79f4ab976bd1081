// The pen on a level built to the layer plan, with the game's own masks: it stops at solid
// scenery (the ground, a held weight) as at a no-draw area, lets a line lie on the ground, and
// draws a deadly level's line in the hazard colour.
#include <gtest/gtest.h>

#include "flow/flow_test_support.h"
#include "platform/render/line_renderer.h"

using namespace ink;
using namespace ink::testing;

namespace {

// Ground top at y = -4; a weight held (not simulated) over x 1.5 .. 2.5, y -0.5 .. 0.5.
std::string PenLevel(bool deadly) {
  return std::string(R"({"format": 1, "root": {"name": "Level4",
    "components": [{"type": "FixtureLevel", "players": [], "Rigidlists": ["weight"], "_linedestroy": )") +
         (deadly ? "true" : "false") + R"(}],
    "children": [
      {"name": "Ground", "layer": "Ground", "position": [0, -5], "components": [{"type": "BoxCollider", "size": [11.25, 2]}]},
      {"name": "Weight", "id": "weight", "tag": "Finish", "layer": "Hazard", "position": [2, 0],
       "components": [{"type": "Body", "mass": 3, "simulated": false}, {"type": "BoxCollider", "size": [1, 1]}]}
    ]}})";
}

class PenStop : public ::testing::Test {
 protected:
  FixtureAssets assets;
  PlayWorld world{4};

  void SetUp() override { world.UseGameMasks(); }
  const Line* Draw(bool deadly, const std::vector<Vec2>& stroke) {
    assets.WriteLevel(4, PenLevel(deadly));
    world.flow->PlayLevel(4);
    world.Frames(1);
    world.Stroke(stroke);
    return world.drawer->lines.size() == 1 ? world.drawer->lines[0].get() : nullptr;
  }
};

struct StopCase {
  const char* name;
  Vec2 from, to;
  int points;    // of the stroke, evenly spaced
  int accepted;  // points the line keeps
  const char* stoppedBy;
};

class PenStopTable : public PenStop, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PenStopTable, StopsAtSolidSceneryOnly) {
  const StopCase& c = GetParam();
  const Line* line = Draw(false, PlayWorld::Straight(c.from, c.to, c.points));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->pointsCount, c.accepted);
  const GameObject* stop = world.drawer->stoppedBy();
  EXPECT_EQ(stop ? stop->name() : std::string(), c.stoppedBy);
}

// The probe is a circle of a third of the line width (0.2) around the finger.
INSTANTIATE_TEST_SUITE_P(
    Fixture, PenStopTable,
    ::testing::Values(
        // Straight down into the ground from y = -3, 0.1 apart: -3.9 is the last clear point.
        StopCase{"DownIntoTheGroundStopsAtIt", {-3, -3}, {-3, -5}, 21, 10, "Ground"},
        // Sloping down through the surface, 0.025 lower each point: the part above is kept up to
        // -3.9 (the box's polygon skin of 0.01 makes -3.925 touch).
        StopCase{"ADiveThroughTheGroundKeepsOnlyWhatIsAbove", {-4, -3.5f}, {4, -4.5f}, 41, 17, "Ground"},
        // Resting on it, the line's half width above the surface: every point is kept.
        StopCase{"ALineLaidOnTheGroundIsAccepted", {-3, -3.9f}, {3, -3.9f}, 31, 31, ""},
        // Towards the held weight at y = 0 from the left, 0.1 apart: 1.4 is the last clear point.
        StopCase{"AHeldWeightStopsItToo", {0, 0}, {3, 0}, 31, 15, "Weight"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PenStop, ADeadlyLevelDrawsInTheHazardColourFromTheFirstPoint) {
  for (bool deadly : {false, true}) {
    SCOPED_TRACE(deadly ? "deadly" : "harmless");
    assets.WriteLevel(4, PenLevel(deadly));
    world.drawer->ResetLine();
    world.flow->PlayLevel(4);
    world.Frames(1);
    world.input->ScriptPressWorld({-3, 2});
    world.Frames(1);
    ASSERT_EQ(world.drawer->lines.size(), 1u);
    const LineRenderer* renderer = world.drawer->lines[0]->lineRenderer.get();
    ASSERT_NE(renderer, nullptr);
    const Color want = deadly ? world.drawer->deadlyLineColor.start : world.drawer->lineColor.start;
    EXPECT_EQ(renderer->startColor, want);
    EXPECT_NE(world.drawer->deadlyLineColor.start, world.drawer->lineColor.start);
    world.input->ScriptReleaseWorld({-3, 2});
    world.Frames(1);
  }
}

}  // namespace
