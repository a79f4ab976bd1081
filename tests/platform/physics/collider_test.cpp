// Edge colliders that change shape: a list grown by appending keeps its built pieces and adds
// only the tail's, and after any sequence of changes the pieces are those a fresh build of the
// same data would make.
#include "platform/physics/collider.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "physics_scene.h"

namespace ink {
namespace {

using test::EventProbe;
using test::PhysicsScene;

// Points along a shallow zigzag, 0.1 apart.
std::vector<Vec2> Zigzag(size_t n) {
  // Each point depends on its index alone, so a shorter zigzag is an exact prefix of a longer one:
  // Zigzag(4) ends at (0.3, 0.05) and Zigzag(5) only adds (0.4, 0). That makes going from one to
  // the other a pure append.
  std::vector<Vec2> p;
  for (size_t i = 0; i < n; ++i) p.push_back({0.1f * float(i), i % 2 ? 0.05f : 0.0f});
  return p;
}

// The pieces a new collider with the same data builds from scratch on an identical body.
std::vector<physics::ShapePiece> FreshPieces(PhysicsScene& s, const EdgeCollider& like) {
  // The pieces are compared with ==, so everything that shapes them is copied from the collider:
  // position, rotation, scale, offset, radius and points.
  GameObject* o = s.Object("fresh", like.transform().position().xy());
  o->transform().SetRotation(like.transform().rotation());
  o->transform().SetLocalScale(like.transform().localScale());
  o->AddComponent<Body>()->SetBodyType(BodyType::Kinematic);
  auto* e = o->AddComponent<EdgeCollider>();
  e->SetOffset(like.offset());
  e->SetEdgeRadius(like.edgeRadius());
  e->SetPoints(like.points());
  // Builds the new collider's pieces without advancing the simulation.
  s.world.Sync();
  // A copy, taken while the collider still exists; the object is destroyed on the next line.
  std::vector<physics::ShapePiece> out = e->pieces();
  s.scene.Destroy(o);
  // This also steps the collider under test, with no change pending, so two steps lie between one
  // change and the next.
  s.Step();
  return out;
}

// Each entry in changes is followed by one step and one comparison; several SetPoints calls inside
// a single entry therefore reach the same step together.
struct GrowthCase {
  const char* name;
  float edgeRadius;
  // Changes made to the collider (points already set to Zigzag(4)) before each checked step.
  std::vector<std::function<void(EdgeCollider&)>> changes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }

class EdgeGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(EdgeGrowth, EndsWithThePiecesOfAFreshBuild) {
  PhysicsScene s;
  GameObject* o = s.Object("line", {0, 5});
  // Kinematic, so gravity leaves the line at its place while the steps run.
  o->AddComponent<Body>()->SetBodyType(BodyType::Kinematic);
  auto* edge = o->AddComponent<EdgeCollider>();
  edge->SetEdgeRadius(GetParam().edgeRadius);
  edge->SetPoints(Zigzag(4));
  // Builds the pieces of the first four points, so that the first change meets a collider that
  // already has some.
  s.Step();
  for (size_t i = 0; i < GetParam().changes.size(); ++i) {
    GetParam().changes[i](*edge);
    s.Step();
    // Without this, two empty lists would compare as equal and the case would pass.
    ASSERT_TRUE(edge->HasShapes()) << "after change " << i;
    std::vector<physics::ShapePiece> fresh = FreshPieces(s, *edge);
    // Must stop the test on a mismatch: the loop below indexes both lists up to the fresh one's
    // size.
    ASSERT_EQ(edge->pieces().size(), fresh.size()) << "after change " << i;
    for (size_t k = 0; k < fresh.size(); ++k)
      EXPECT_TRUE(edge->pieces()[k] == fresh[k]) << "piece " << k << " after change " << i;
  }
}

// Sets the whole list, so an n below the current count shortens it: Grow(3) on four points drops
// the last.
auto Grow(size_t n) {
  return [n](EdgeCollider& e) { e.SetPoints(Zigzag(n)); };
}
// Reads the points when the change runs, so it extends whatever the earlier changes left.
auto Append(Vec2 p) {
  return [p](EdgeCollider& e) {
    std::vector<Vec2> v = e.points();
    v.push_back(p);
    e.SetPoints(v);
  };
}

INSTANTIATE_TEST_SUITE_P(
    Table, EdgeGrowth,
    ::testing::Values(GrowthCase{"solid_one_point_per_step", 0.1f, {Grow(5), Grow(6), Grow(7)}},
                      GrowthCase{"thin_one_point_per_step", 0.0f, {Grow(5), Grow(6)}},
                      GrowthCase{"several_appends_before_a_step", 0.1f, {[](EdgeCollider& e) {
                                   e.SetPoints(Zigzag(5));
                                   e.SetPoints(Zigzag(6));
                                   e.SetPoints(Zigzag(9));
                                 }}},
                      // A point closer than the engine's tolerance to the last kept one is welded away; the
                      // next one continues from the kept point.
                      GrowthCase{
                          "appended_point_welded", 0.1f, {Append({0.301f, 0.05f}), Append({0.4f, 0.0f})}},
                      GrowthCase{"same_list_again", 0.1f, {Grow(4)}},
                      GrowthCase{"rewritten_then_grown",
                                 0.1f,
                                 {[](EdgeCollider& e) {
                                    e.SetPoints({{0, 0}, {0, 1}, {1, 1}});
                                  },
                                  Append({2, 1})}},
                      GrowthCase{"rewritten_and_grown_before_a_step", 0.1f, {[](EdgeCollider& e) {
                                   // The second list extends the first, but the pieces built so
                                   // far belong to Zigzag(4), which shares only the point (0, 0)
                                   // with it.
                                   e.SetPoints({{0, 0}, {0, 1}});
                                   e.SetPoints({{0, 0}, {0, 1}, {1, 1}});
                                 }}},
                      GrowthCase{"shortened", 0.1f, {Grow(3), Grow(5)}},
                      GrowthCase{"last_point_moved", 0.1f, {[](EdgeCollider& e) {
                                   // The count stays at four and only the last y changes, from
                                   // 0.05 to 0.55, so comparing lengths would not reveal it.
                                   std::vector<Vec2> v = e.points();
                                   v.back().y += 0.5f;
                                   e.SetPoints(v);
                                 }}},
                      GrowthCase{"first_point_moved_and_grown", 0.1f, {[](EdgeCollider& e) {
                                   // Longer than the built list, yet no append: the first point
                                   // now lies at y = -0.5.
                                   std::vector<Vec2> v = Zigzag(6);
                                   v.front().y -= 0.5f;
                                   e.SetPoints(v);
                                 }}},
                      GrowthCase{"radius_changed_then_grown", 0.1f, {[](EdgeCollider& e) {
                                   // The points alone are a plain append here, but pieces kept
                                   // from before would still have radius 0.1.
                                   e.SetEdgeRadius(0.2f);
                                   e.SetPoints(Zigzag(6));
                                 }}},
                      GrowthCase{"offset_changed_then_grown", 0.1f, {[](EdgeCollider& e) {
                                   e.SetOffset({1, 0});
                                   e.SetPoints(Zigzag(6));
                                 }}},
                      GrowthCase{"object_scaled_then_grown", 0.1f, {[](EdgeCollider& e) {
                                   e.transform().SetLocalScale({2, 1, 1});
                                   e.SetPoints(Zigzag(6));
                                 }}},
                      GrowthCase{"bad_point_appended_then_replaced",
                                 0.1f,
                                 {[](EdgeCollider& e) { e.SetPoints(Zigzag(5)); },
                                  [](EdgeCollider& e) {
                                    // The list with the NaN replaces the built five points but is
                                    // itself replaced before any step; the result must match six
                                    // good points.
                                    std::vector<Vec2> v = Zigzag(5);
                                    v.push_back({std::nanf(""), 0});
                                    e.SetPoints(v);
                                    e.SetPoints(Zigzag(6));  // fixed before the step
                                  }}}),
    [](const auto& info) { return std::string(info.param.name); });

// Growing a line that lies on the floor and is hit again and again keeps one contact.
TEST(EdgeGrowth, AlongTheFloorKeepsOneContact) {
  PhysicsScene s;
  auto* floorProbe = s.Floor(0)->AddComponent<EventProbe>();
  // With radius 0.1 the line's underside starts at y = 0, right on the floor.
  GameObject* o = s.Object("line", {0, 0.1f});
  o->AddComponent<Body>();
  auto* edge = o->AddComponent<EdgeCollider>();
  edge->SetEdgeRadius(0.1f);
  std::vector<Vec2> points{{0, 0}, {0.1f, 0}};
  edge->SetPoints(points);
  s.Step(20);
  for (int i = 0; i < 40; ++i) {
    // The size is read before the push, so the spacing stays 0.1: two points give x = 0.2 next,
    // and after 40 rounds the last is at 4.1.
    points.push_back({0.1f * float(points.size()), 0});
    edge->SetPoints(points);
    s.Step();
  }
  // Counted over the whole run: a contact dropped and remade while growing would show up as a
  // second begin and an end.
  EXPECT_EQ(floorProbe->Count("begin"), 1);
  EXPECT_EQ(floorProbe->Count("end"), 0);
  EXPECT_EQ(s.world.stats().touchingPairs, 1);
  EXPECT_NEAR(o->transform().position().y, 0.1f, 0.02f);
}

}  // namespace
}  // namespace ink
