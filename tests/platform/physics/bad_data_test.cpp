// Bad collider and body data: each value is refused with one "physics" error naming the object,
// none of it reaches the engine, and the world goes on stepping. Polygons that are merely
// concave or large are split into pieces the engine accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "physics_scene.h"
#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"

namespace ink {
namespace {

using test::PhysicsScene;

// Every ordered comparison with NaN is false, so a guard such as `x <= 0` would let it through.
// The rows using it need a check that also fails when nothing can be compared.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinity is greater than 0, so it gets past a check of the sign alone.
const float kInf = std::numeric_limits<float>::infinity();

// Lines that are physics errors about the object named `name`.
std::vector<std::string> ErrorsAbout(const LogCapture& log, const std::string& name) {
  std::vector<std::string> out;
  // The name is looked for with its quotes, so an object called "line" is not matched by a reason
  // such as "lie on one line" or by a longer name.
  for (const LogCapture::Line& l : log.lines())
    if (l.level == LogLevel::Error && l.subsystem == "physics" &&
        l.text.find("'" + name + "'") != std::string::npos)
      out.push_back(l.text);
  return out;
}

// A scene with a floor and a box falling next to the victim, to show the world still works.
struct Arena {
  // The witness stands 4 units to the side of the victims, which are placed at x = 0, so they do
  // not land on each other. The step at the end puts floor and witness into the world before a
  // test counts shapes.
  Arena() {
    s.Floor(0);
    witness = s.BodyWith<BoxCollider>("witness", {4, 3});
    s.Step();
  }
  void ExpectWorldStillSteps() {
    s.Step(100);  // two seconds: the witness has landed
    // The box starts at height 3 and comes to rest with its centre half its height above the floor
    // at 0. If bad data had stalled or spoilt the simulation, it would not be there.
    EXPECT_NEAR(witness->position().y, 0.5f, 0.05f);
    EXPECT_TRUE(math::IsFinite(witness->velocity()));
  }
  PhysicsScene s;
  Body* witness = nullptr;
};

// --- colliders

struct BadShape {
  // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
  // digits and underscores.
  const char* name;
  bool withBody;                               // else level geometry
  std::function<Collider*(GameObject&)> make;  // adds the collider with its bad data
  const char* reason;                          // part of the logged reason
  std::function<void(Collider&)> fix;          // makes the data good again
};

// GoogleTest finds this by argument-dependent lookup and prints the name; without it, a failing
// row would show up as the raw bytes of the struct. It has to stay in the same namespace as
// BadShape.
void PrintTo(const BadShape& c, std::ostream* os) { *os << c.name; }

class BadShapeData : public ::testing::TestWithParam<BadShape> {};

// Spoils one collider, checks that it is reported once and kept out, runs the world with it still
// there, then repairs it and expects it in. The order matters: the hundred steps of
// ExpectWorldStillSteps come before the repair, so they show that the world bears the refused
// collider, and the last error count covers them too.
TEST_P(BadShapeData, IsRefusedNamingTheObjectAndStaysOutUntilFixed) {
  const BadShape& bad = GetParam();
  Arena a;
  // Counted after the arena's own step, so floor and witness are already included.
  const int shapesBefore = a.s.world.stats().shapes;
  // Made before the victim, so an error raised as early as the adding of the collider is still
  // caught.
  LogCapture log;
  GameObject* victim = a.s.Object("victim", {0, 3});
  // The body comes before the collider, so the collider finds it when it is added. Without one,
  // the row tests level geometry.
  if (bad.withBody) victim->AddComponent<Body>();
  Collider* c = bad.make(*victim);
  a.s.Step(10);

  std::vector<std::string> errors = ErrorsAbout(log, "victim");
  ASSERT_EQ(errors.size(), 1u) << "one line, not one per step";
  EXPECT_NE(errors[0].find(c->TypeName()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(bad.reason), std::string::npos) << errors[0];
  EXPECT_FALSE(c->HasShapes());
  // HasShapes is the collider's own word; this count comes from the world and shows that no piece
  // was left behind there.
  EXPECT_EQ(a.s.world.stats().shapes, shapesBefore);
  if (Body* b = victim->GetComponent<Body>()) {
    EXPECT_TRUE(math::IsFinite(b->position()));
  }
  a.ExpectWorldStillSteps();

  bad.fix(*c);
  a.s.Step();
  EXPECT_TRUE(c->HasShapes());
  // Still the one error from before: neither the waiting nor the repair added another.
  EXPECT_EQ(ErrorsAbout(log, "victim").size(), 1u);
}

// Builds the `make` of a row: adds a C with its default data, lets `spoil` damage it and returns
// it for the checks. C must be written out at the call, since it cannot be deduced from a lambda.
template <class C>
std::function<Collider*(GameObject&)> With(std::function<void(C&)> spoil) {
  // Captured by value, because the parameter is gone by the time the test runs the returned
  // function.
  return [spoil](GameObject& o) {
    C* c = o.AddComponent<C>();
    spoil(*c);
    return c;
  };
}

template <class C>
std::function<void(Collider&)> Fix(std::function<void(C&)> fix) {
  // The cast is unchecked, so a row must name the same collider type in With and in Fix.
  return [fix](Collider& c) { fix(static_cast<C&>(c)); };
}

// Corners run counter-clockwise from (radius, 0), and the first is not repeated at the end: 4
// corners of radius 1 give (1,0), (0,1), (-1,0), (0,-1), up to rounding. The tables use 600
// corners to go over the limit of 512 and 60 as a valid outline that needs splitting.
std::vector<Vec2> RoundPolygon(int corners, float radius) {
  std::vector<Vec2> p;
  for (int i = 0; i < corners; ++i) {
    float a = 2 * kPi * float(i) / float(corners);
    p.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return p;
}

const std::vector<Vec2> kSquare{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

// Each row must cause one error containing its reason, and its repair must leave a collider that
// is accepted after a single step. The reason is matched as a part of the text, so a change of
// wording in the physics code has to be made here as well.
INSTANTIATE_TEST_SUITE_P(
    Table, BadShapeData,
    ::testing::Values(
        BadShape{"polygon_two_points", true, With<PolygonCollider>([](auto& c) {
                   c.SetPoints({{0, 0}, {1, 0}});
                 }),
                 "needs at least 3 points", Fix<PolygonCollider>([](auto& c) { c.SetPoints(kSquare); })},
        BadShape{"polygon_points_on_a_line", true, With<PolygonCollider>([](auto& c) {
                   // Four distinct points pass a check on the count, but they enclose no area.
                   c.SetPoints({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
                 }),
                 "lie on one line", Fix<PolygonCollider>([](auto& c) { c.SetPoints(kSquare); })},
        BadShape{"polygon_corners_welded", true, With<PolygonCollider>([](auto& c) {
                   // Points 0.001 apart are merged, so these four leave two corners, (0,0) and
                   // (1,1). Counting the points before the merge would accept them.
                   c.SetPoints({{0, 0}, {0.001f, 0}, {1, 1}, {1, 1.001f}});
                 }),
                 "fewer than 3 distinct corners",
                 Fix<PolygonCollider>([](auto& c) { c.SetPoints(kSquare); })},
        BadShape{"polygon_folds_back", true, With<PolygonCollider>([](auto& c) {
                   // The edge from (2,0) to (1,0) runs back over the one from (0,0) to (2,0).
                   c.SetPoints({{0, 0}, {2, 0}, {1, 0}, {1, 1}});
                 }),
                 "folds back", Fix<PolygonCollider>([](auto& c) { c.SetPoints(kSquare); })},
        BadShape{"polygon_crosses_itself", true, With<PolygonCollider>([](auto& c) {
                   // A bow tie: the edges (0,0)-(1,1) and (1,0)-(0,1) cross at (0.5, 0.5).
                   c.SetPoints({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
                 }),
                 "crosses itself", Fix<PolygonCollider>([](auto& c) { c.SetPoints(kSquare); })},
        BadShape{"polygon_nan_point", true, With<PolygonCollider>([](auto& c) {
                   c.SetPoints({{0, 0}, {kNaN, 0}, {0, 1}});
                 }),
                 "not a finite number", Fix<PolygonCollider>([](auto& c) { c.SetPoints(kSquare); })},
        BadShape{"polygon_too_many_points", true,
                 With<PolygonCollider>([](auto& c) { c.SetPoints(RoundPolygon(600, 1)); }), "more than 512",
                 Fix<PolygonCollider>([](auto& c) { c.SetPoints(RoundPolygon(60, 1)); })},
        BadShape{"box_zero_width", true, With<BoxCollider>([](auto& c) {
                   c.SetSize({0, 1});
                 }),
                 "must be > 0", Fix<BoxCollider>([](auto& c) {
                   c.SetSize({1, 1});
                 })},
        BadShape{"box_negative_height", true, With<BoxCollider>([](auto& c) {
                   c.SetSize({1, -1});
                 }),
                 "must be > 0", Fix<BoxCollider>([](auto& c) {
                   c.SetSize({1, 1});
                 })},
        BadShape{"box_infinite_size", true, With<BoxCollider>([](auto& c) {
                   c.SetSize({kInf, 1});
                 }),
                 "must be > 0", Fix<BoxCollider>([](auto& c) {
                   c.SetSize({1, 1});
                 })},
        BadShape{"box_flattened_by_scale", true, With<BoxCollider>([](auto& c) {
                   // The size itself stays valid; only the y scale of 0 flattens the box, so the
                   // check has to look at the scaled shape.
                   c.transform().SetLocalScale({1, 0, 1});
                 }),
                 "no area at the object's scale", Fix<BoxCollider>([](auto& c) {
                   c.transform().SetLocalScale({1, 1, 1});
                 })},
        BadShape{"box_nan_offset", true, With<BoxCollider>([](auto& c) {
                   c.SetOffset({kNaN, 0});
                 }),
                 "offset is not finite", Fix<BoxCollider>([](auto& c) {
                   c.SetOffset({0, 0});
                 })},
        BadShape{"level_box_zero_size", false, With<BoxCollider>([](auto& c) {
                   // No body here: the same bad size has to be caught on the path for level
                   // geometry too.
                   c.SetSize({0, 0});
                 }),
                 "must be > 0", Fix<BoxCollider>([](auto& c) {
                   c.SetSize({1, 1});
                 })},
        BadShape{"level_box_at_nan_position", false, With<BoxCollider>([](auto& c) {
                   // The shape is good and the place is not. With no body to refuse the position,
                   // the collider has to do it.
                   c.transform().SetPosition({kNaN, 3, 0});
                 }),
                 "not finite", Fix<BoxCollider>([](auto& c) {
                   c.transform().SetPosition({0, 3, 0});
                 })},
        BadShape{"circle_zero_radius", true, With<CircleCollider>([](auto& c) { c.SetRadius(0); }),
                 "must be > 0", Fix<CircleCollider>([](auto& c) { c.SetRadius(0.5f); })},
        BadShape{"circle_negative_radius", true, With<CircleCollider>([](auto& c) { c.SetRadius(-0.5f); }),
                 "must be > 0", Fix<CircleCollider>([](auto& c) { c.SetRadius(0.5f); })},
        BadShape{"circle_nan_radius", true, With<CircleCollider>([](auto& c) { c.SetRadius(kNaN); }),
                 "must be > 0", Fix<CircleCollider>([](auto& c) { c.SetRadius(0.5f); })},
        BadShape{"capsule_zero_size", true, With<CapsuleCollider>([](auto& c) {
                   c.SetSize({0, 0});
                 }),
                 "must be > 0", Fix<CapsuleCollider>([](auto& c) {
                   c.SetSize({0.5f, 1});
                 })},
        BadShape{"capsule_nan_size", true, With<CapsuleCollider>([](auto& c) {
                   c.SetSize({kNaN, 1});
                 }),
                 "must be > 0", Fix<CapsuleCollider>([](auto& c) {
                   c.SetSize({0.5f, 1});
                 })},
        BadShape{"edge_one_point", true, With<EdgeCollider>([](auto& c) {
                   c.SetPoints({{0, 0}});
                 }),
                 "needs at least 2 distinct points", Fix<EdgeCollider>([](auto& c) {
                   c.SetPoints({{0, 0}, {1, 0}});
                 })},
        BadShape{"edge_points_welded", true, With<EdgeCollider>([](auto& c) {
                   // The two points merge into one, which leaves no segment.
                   c.SetPoints({{1, 1}, {1, 1.001f}});
                 }),
                 "needs at least 2 distinct points", Fix<EdgeCollider>([](auto& c) {
                   c.SetPoints({{0, 0}, {1, 0}});
                 })},
        BadShape{"edge_infinite_point", true, With<EdgeCollider>([](auto& c) {
                   // The radius is valid, so the error can only come from the third point. The
                   // good segment from (0,0) to (1,0) must not be kept either.
                   c.SetEdgeRadius(0.1f);
                   c.SetPoints({{0, 0}, {1, 0}, {kInf, 0}});
                 }),
                 "not a finite number", Fix<EdgeCollider>([](auto& c) {
                   c.SetPoints({{0, 0}, {1, 0}, {2, 0}});
                 })},
        BadShape{"edge_negative_radius", true, With<EdgeCollider>([](auto& c) { c.SetEdgeRadius(-1); }),
                 "must be >= 0", Fix<EdgeCollider>([](auto& c) { c.SetEdgeRadius(0.1f); })}),
    [](const auto& info) { return std::string(info.param.name); });

// A drawn line that gets a bad point keeps nothing of it; the next good point list brings it back.
TEST(BadShapeData, GrowingLineWithABadPointLeavesTheWorldUntilRewritten) {
  Arena a;
  GameObject* line = a.s.Object("line", {0, 5});
  // Kinematic, so the line stays at height 5 and does not fall while the test rewrites it.
  line->AddComponent<Body>()->SetBodyType(BodyType::Kinematic);
  auto* edge = line->AddComponent<EdgeCollider>();
  edge->SetEdgeRadius(0.1f);
  std::vector<Vec2> points{{0, 0}, {0.5f, 0}};
  edge->SetPoints(points);
  a.s.Step();
  // The line has to be in the world first; otherwise its absence after the bad point would prove
  // nothing.
  ASSERT_TRUE(edge->HasShapes());
  LogCapture log;
  points.push_back({kNaN, 0});
  edge->SetPoints(points);
  a.s.Step();
  // The first segment is still valid, yet it goes too: a point list is taken whole or not at all.
  EXPECT_FALSE(edge->HasShapes());
  ASSERT_EQ(ErrorsAbout(log, "line").size(), 1u);
  points.back() = {1, 0};
  edge->SetPoints(points);
  a.s.Step();
  EXPECT_TRUE(edge->HasShapes());
  a.ExpectWorldStillSteps();
}

// --- bodies

struct BadBodyValue {
  const char* name;
  // Applied to a body that is already in the world, unlike the `make` of BadShape, which works on
  // a new object.
  std::function<void(Body&)> spoil;
  const char* reason;
  std::function<void(const Body&)> kept;  // the body's state shows the value did not apply
};

// As for BadShape: names the row in the test output.
void PrintTo(const BadBodyValue& c, std::ostream* os) { *os << c.name; }

class BadBodyData : public ::testing::TestWithParam<BadBodyValue> {};

// Spoils one value of a running body and expects one error, while the body stays in the world with
// its former state. This differs from a bad collider, which is taken out until it is repaired.
TEST_P(BadBodyData, IsRefusedNamingTheObject) {
  const BadBodyValue& bad = GetParam();
  Arena a;
  Body* victim = a.s.BodyWith<BoxCollider>("victim", {0, 3});
  // Puts the body into the world before it is spoilt, so the bad value meets a live body.
  a.s.Step();
  LogCapture log;
  bad.spoil(*victim);
  a.s.Step(10);

  std::vector<std::string> errors = ErrorsAbout(log, "victim");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(bad.reason), std::string::npos) << errors[0];
  EXPECT_TRUE(victim->IsInWorld());
  EXPECT_TRUE(math::IsFinite(victim->position()));
  EXPECT_TRUE(std::isfinite(victim->rotation()));
  EXPECT_TRUE(math::IsFinite(victim->velocity()));
  EXPECT_TRUE(std::isfinite(victim->angularVelocity()));
  // Runs after ten steps, 0.2 s of falling, so a row can check the motion as well as the stored
  // value.
  bad.kept(*victim);
  a.ExpectWorldStillSteps();
  EXPECT_NEAR(victim->position().y, 0.5f, 0.05f);  // it landed too
}

// The body must have gone on gaining speed downwards. An applied downward infinity would pass this
// comparison, but the finiteness checks before it rule that out.
void Falling(const Body& b) { EXPECT_LT(b.velocity().y, -0.5f); }
// Nothing pushes the falling box sideways, so its x speed must be exactly zero, not just small.
void NoSideways(const Body& b) { EXPECT_EQ(b.velocity().x, 0.0f); }

// The checks on mass, gravity scale and drag compare with a new body's defaults: 1, 1, 0 and 0.05.
// If a default changes, the row has to follow.
INSTANTIATE_TEST_SUITE_P(
    Table, BadBodyData,
    ::testing::Values(
        BadBodyValue{"object_moved_to_nan",
                     [](Body& b) {
                       // Goes through the object's transform, not the body's own setter, so it
                       // tests what the body takes over from its object.
                       b.transform().SetPosition({kNaN, 3, 0});
                     },
                     "not finite", [](const Body& b) { EXPECT_NEAR(b.position().x, 0, 1e-4f); }},
        BadBodyValue{"object_turned_to_nan",
                     [](Body& b) {
                       b.transform().SetEulerAngles({0, 0, kNaN});
                     },
                     "not finite", [](const Body& b) { EXPECT_NEAR(b.rotation(), 0, 1e-3f); }},
        BadBodyValue{"position_infinite",
                     [](Body& b) {
                       b.SetPosition({0, kInf});
                     },
                     "position must be finite", Falling},
        BadBodyValue{"rotation_nan", [](Body& b) { b.SetRotation(kNaN); }, "rotation must be finite",
                     [](const Body& b) { EXPECT_NEAR(b.rotation(), 0, 1e-3f); }},
        BadBodyValue{"force_nan",
                     [](Body& b) {
                       b.AddForce({kNaN, 0});
                     },
                     "force must be finite", NoSideways},
        BadBodyValue{"force_infinite",
                     [](Body& b) {
                       b.AddForce({0, -kInf});
                     },
                     "force must be finite", Falling},
        BadBodyValue{"force_beyond_1e20",
                     [](Body& b) {
                       // 1e30 is an ordinary finite float, so a check for NaN and infinity alone
                       // would let it pass; the limit on size has to catch it.
                       b.AddForce({1e30f, 0});
                     },
                     "below 1e20", NoSideways},
        BadBodyValue{"velocity_nan",
                     [](Body& b) {
                       b.SetVelocity({kNaN, 0});
                     },
                     "velocity must be finite", NoSideways},
        BadBodyValue{"velocity_infinite",
                     [](Body& b) {
                       b.SetVelocity({0, kInf});
                     },
                     "velocity must be finite", Falling},
        BadBodyValue{"angular_velocity_infinite", [](Body& b) { b.SetAngularVelocity(-kInf); },
                     "angular velocity", [](const Body& b) { EXPECT_EQ(b.angularVelocity(), 0.0f); }},
        BadBodyValue{"mass_zero", [](Body& b) { b.SetMass(0); }, "mass must be",
                     [](const Body& b) { EXPECT_EQ(b.mass(), 1.0f); }},
        BadBodyValue{"mass_negative", [](Body& b) { b.SetMass(-2); }, "mass must be",
                     [](const Body& b) { EXPECT_EQ(b.mass(), 1.0f); }},
        BadBodyValue{"mass_nan", [](Body& b) { b.SetMass(kNaN); }, "mass must be",
                     [](const Body& b) { EXPECT_EQ(b.mass(), 1.0f); }},
        BadBodyValue{"gravity_scale_nan", [](Body& b) { b.SetGravityScale(kNaN); }, "gravityScale",
                     [](const Body& b) { EXPECT_EQ(b.gravityScale(), 1.0f); }},
        BadBodyValue{"linear_drag_negative", [](Body& b) { b.SetLinearDrag(-1); }, "linearDrag",
                     [](const Body& b) { EXPECT_EQ(b.linearDrag(), 0.0f); }},
        BadBodyValue{"angular_drag_infinite", [](Body& b) { b.SetAngularDrag(kInf); }, "angularDrag",
                     [](const Body& b) { EXPECT_EQ(b.angularDrag(), 0.05f); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A body whose object starts at a position that is not a number never enters the world; once
// moved somewhere real it does.
TEST(BadBodyData, BodyCreatedAtNanStaysOutUntilMoved) {
  Arena a;
  // Made before the body, because the bad position is there from the start. The five steps must
  // still give only one error.
  LogCapture log;
  Body* b = a.s.BodyWith<BoxCollider>("victim", {kNaN, 3});
  a.s.Step(5);
  EXPECT_FALSE(b->IsInWorld());
  EXPECT_EQ(ErrorsAbout(log, "victim").size(), 1u);
  // Moved through the transform; the next step is enough for the body to enter, and at the end it
  // must have landed like any other.
  b->transform().SetPosition({0, 3, 0});
  a.s.Step();
  EXPECT_TRUE(b->IsInWorld());
  a.ExpectWorldStillSteps();
  EXPECT_NEAR(b->position().y, 0.5f, 0.05f);
}

// --- polygons that only need splitting

struct SplitCase {
  const char* name;
  std::vector<Vec2> outline;
  // A lower bound, which leaves the splitter free to make more pieces. Twelve corners make 10
  // triangles and a piece of eight corners holds at most 6 of them, so 2 pieces is the least.
  size_t minPieces;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class PolygonSplit : public ::testing::TestWithParam<SplitCase> {};

// Shoelace formula: the cross products of neighbouring corners, the last wrapping round to the
// first, add up to twice the signed area. fabs drops the sign, so clockwise outlines work as well.
// For kSquare the four products of 0.5 give 2, hence an area of 1.
float OutlineArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += Vec2::Cross(p[i], p[(i + 1) % p.size()]);
  return std::fabs(a) * 0.5f;
}

TEST_P(PolygonSplit, BecomesConvexPiecesOfAtMostEightCornersCoveringTheOutline) {
  Arena a;
  LogCapture log;
  Body* b = a.s.BodyWith<PolygonCollider>("poly", {0, 3});
  auto* poly = b->gameObject()->GetComponent<PolygonCollider>();
  // Replaces the default outline before the first step, so the pieces checked below come from the
  // outline of the row.
  poly->SetPoints(GetParam().outline);
  a.s.Step();
  EXPECT_TRUE(ErrorsAbout(log, "poly").empty());
  ASSERT_TRUE(poly->HasShapes());
  const auto& pieces = poly->pieces();
  EXPECT_GE(pieces.size(), GetParam().minPieces);
  float area = 0;
  for (const physics::ShapePiece& p : pieces) {
    ASSERT_EQ(p.kind, physics::ShapePiece::Kind::Polygon);
    // These bounds come before the loop because it indexes `points` by the count.
    ASSERT_GE(p.count, 3);
    ASSERT_LE(p.count, physics::kMaxPolygonVertices);
    for (int i = 0; i < p.count; ++i) {  // counter-clockwise and strictly convex
      // Takes two edges in a row, wrapping at the end. A positive cross product is a left turn;
      // zero would mean three corners on one line, which is refused as well.
      Vec2 e1 = p.points[size_t((i + 1) % p.count)] - p.points[size_t(i)];
      Vec2 e2 = p.points[size_t((i + 2) % p.count)] - p.points[size_t((i + 1) % p.count)];
      EXPECT_GT(Vec2::Cross(e1, e2), 0.0f);
    }
    area += p.Area();
  }
  // A piece left out would make the sum too small, and overlapping pieces would make it too large.
  // For the U it has to be 2 - 1.2 * 0.7 = 1.16.
  EXPECT_NEAR(area, OutlineArea(GetParam().outline), 1e-3f);
  a.ExpectWorldStillSteps();
}

// Corners alternate between the outer and inner radius in steps of pi / tips, counter-clockwise
// from the tip at (outer, 0). Five tips give 10 corners 36 degrees apart; with radii 1 and 0.4 the
// inner ones point inwards, so the outline is concave.
std::vector<Vec2> Star(int tips, float outer, float inner) {
  std::vector<Vec2> p;
  for (int i = 0; i < 2 * tips; ++i) {
    float r = i % 2 ? inner : outer, ang = kPi * float(i) / float(tips);
    p.push_back({r * std::cos(ang), r * std::sin(ang)});
  }
  return p;
}

// Reverses the order of the corners, which turns a counter-clockwise outline into a clockwise one
// of the same shape. The pieces must still come out counter-clockwise, so the splitter has to cope
// with either direction.
std::vector<Vec2> Clockwise(std::vector<Vec2> p) { return {p.rbegin(), p.rend()}; }

// Covers both reasons to split: the U, the L and the star are concave, while the round outlines
// are convex but have more than eight corners.
INSTANTIATE_TEST_SUITE_P(
    Table, PolygonSplit,
    ::testing::Values(SplitCase{"concave_u",
                                {{-1, -0.5f},
                                 {-0.6f, -0.5f},
                                 {-0.6f, 0.2f},
                                 {0.6f, 0.2f},
                                 {0.6f, -0.5f},
                                 {1, -0.5f},
                                 {1, 0.5f},
                                 {-1, 0.5f}},
                                2},
                      SplitCase{"concave_clockwise_l",
                                Clockwise({{0, 0}, {2, 0}, {2, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}}), 2},
                      SplitCase{"convex_twelve_corners", RoundPolygon(12, 1), 2},
                      SplitCase{"convex_sixty_corners", RoundPolygon(60, 1), 9},
                      SplitCase{"star_of_five", Star(5, 1, 0.4f), 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ink
