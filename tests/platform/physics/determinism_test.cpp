// The same scene stepped the same way ends in bit-identical body states, whatever the heap
// layout of the run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "physics_scene.h"
#include "platform/core/random.h"

namespace ink {
namespace {

using test::EventProbe;
using test::PhysicsScene;

// Builds one pseudo-random scene, steps it, and folds the final body states into a 64-bit hash
// that two runs must share. RunFixedScene makes its own scene and generator on each call, so runs
// share no state, and it feeds the hash through Mix in the order the bodies were created. Mix
// depends on that order and on exact bit patterns, so a difference in the last bit of a float
// changes the input. The test compares two runs with the heap disturbed between them, then a run
// one step shorter.
uint64_t Mix(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 1099511628211ull;
}

// Boxes, balls and capsules tumbling onto a line, a hinged chain, a trigger, pushes every step.
uint64_t RunFixedScene(int steps) {
  PhysicsScene s;
  // The seed fixes the sequence of draws, so adding or moving a draw changes everything that
  // follows it.
  Random random(42);
  s.Floor(0);
  GameObject* line = s.Object("line", {0, 0});
  Body* lineBody = line->AddComponent<Body>();
  lineBody->SetMass(5);
  auto* edge = line->AddComponent<EdgeCollider>();
  edge->SetEdgeRadius(0.1f);
  std::vector<Vec2> points;
  for (int i = 0; i < 40; ++i)
    points.push_back({-4.0f + 0.2f * float(i), 2.0f + 0.3f * std::sin(float(i) * 0.4f)});
  edge->SetPoints(points);
  GameObject* zone = s.Object("zone", {3, 1});
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->SetTrigger(true);
  trigger->SetSize({2, 2});
  auto* probe = zone->AddComponent<EventProbe>();

  std::vector<Body*> bodies{lineBody};
  for (int i = 0; i < 24; ++i) {
    // Braced initialisers are evaluated left to right, so x is drawn before y whatever the
    // compiler; function arguments would not promise that.
    Vec2 at{random.Range(-4.0f, 4.0f), random.Range(3.0f, 9.0f)};
    Body* b = i % 3 == 0   ? s.BodyWith<BoxCollider>("box", at)
              : i % 3 == 1 ? s.BodyWith<CircleCollider>("ball", at)
                           : s.BodyWith<CapsuleCollider>("capsule", at);
    b->transform().SetEulerAngles({0, 0, random.Range(0.0f, 360.0f)});
    b->SetMass(random.Range(0.5f, 3.0f));
    bodies.push_back(b);
  }
  Body* previous = nullptr;
  for (int i = 0; i < 6; ++i) {
    Body* link = s.BodyWith<CapsuleCollider>("link", {-2.0f + 0.6f * float(i), 10},
                                             i == 0 ? BodyType::Kinematic : BodyType::Dynamic);
    link->gameObject()->GetComponent<CapsuleCollider>()->SetDirection(CapsuleDirection::Horizontal);
    link->gameObject()->GetComponent<CapsuleCollider>()->SetSize({0.6f, 0.2f});
    if (previous) {
      auto* h = link->gameObject()->AddComponent<HingeJoint>();
      h->SetConnectedBody(previous);
      // Links are 0.6 long and 0.6 apart, so this left end meets the right end of the previous
      // link: link 1 at -1.4 has its hinge at -1.7, which is -2.0 + 0.3.
      h->SetAnchor({-0.3f, 0});
    }
    previous = link;
    bodies.push_back(link);
  }

  for (int i = 0; i < steps; ++i) {
    // Index 0 is the line, so the pushes go round the 24 loose bodies at 1 to 24 and leave the
    // chain links behind them alone.
    bodies[size_t(1 + i % 24)]->AddForce({random.Range(-40.0f, 40.0f), random.Range(0.0f, 60.0f)});
    s.Step();
  }
  uint64_t h = 1469598103934665603ull;
  for (Body* b : bodies) {
    Vec3 p = b->transform().position();
    h = Mix(Mix(Mix(h, p.x), p.y), b->rotation());
    h = Mix(Mix(Mix(h, b->velocity().x), b->velocity().y), b->angularVelocity());
  }
  return Mix(h, float(probe->heard.size()));
}

TEST(Determinism, SameSceneSameStepsGiveTheSameBodyStates) {
  uint64_t first = RunFixedScene(300);
  // Shift the heap so that no order can come from addresses.
  std::vector<std::unique_ptr<char[]>> clutter;
  // Blocks of 16 to 112 bytes stay allocated until the test ends, so the second run cannot reuse
  // their addresses.
  for (int i = 0; i < 1000; ++i) clutter.emplace_back(new char[size_t(16 + i % 97)]);
  uint64_t second = RunFixedScene(300);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, RunFixedScene(299));  // and the hash does see the state
}

}  // namespace
}  // namespace ink
