// Step cost of the physics layer against the same scene built directly on Box2D: ten ragdolls of
// eleven bodies dropped onto a 200-point line lying on the floor. Each iteration builds the scene
// (not timed) and times 150 steps (3 s of game time), from the drop or in the settled pile.
//
// The two worlds cannot follow the same trajectory (shape order and rounding differ and the pile
// is chaotic), and the cost of a drop is heavy-tailed (bursts of continuous-collision sub-steps in
// either world), so each benchmark runs 64 variants of the drop once each. The layer's benchmarks
// also report `layer_overhead`: their step time over the engine's own timing of the same steps,
// minus one: the layer's share, like with like inside one run.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"

namespace {

using namespace ink;

constexpr int kRagdolls = 10;
constexpr int kLinePoints = 200;
constexpr int kSteps = 150;
constexpr float kDt = 0.02f;
constexpr float kLineRadius = 0.075f;

// One ragdoll part, relative to the ragdoll's origin. Capsules are vertical unless `wide`.
struct Part {
  const char* name;
  int parent;   // index of the part it hangs from, -1 for the chest
  Vec2 centre;
  Vec2 pivot;   // the hinge, relative to the ragdoll's origin
  enum Shape { Circle, Box, Capsule } shape;
  Vec2 size;    // box or capsule size, circle diameter in x
  float mass;
};

const Part kParts[11] = {
    {"chest", -1, {0, 0.3f}, {0, 0}, Part::Box, {0.5f, 0.6f}, 3},
    {"pelvis", 0, {0, -0.2f}, {0, 0}, Part::Box, {0.45f, 0.4f}, 2},
    {"head", 0, {0, 0.85f}, {0, 0.6f}, Part::Circle, {0.45f, 0.45f}, 1},
    {"upperArmL", 0, {-0.35f, 0.35f}, {-0.3f, 0.55f}, Part::Capsule, {0.16f, 0.45f}, 0.5f},
    {"lowerArmL", 3, {-0.35f, -0.05f}, {-0.35f, 0.15f}, Part::Capsule, {0.14f, 0.4f}, 0.4f},
    {"upperArmR", 0, {0.35f, 0.35f}, {0.3f, 0.55f}, Part::Capsule, {0.16f, 0.45f}, 0.5f},
    {"lowerArmR", 5, {0.35f, -0.05f}, {0.35f, 0.15f}, Part::Capsule, {0.14f, 0.4f}, 0.4f},
    {"thighL", 1, {-0.13f, -0.65f}, {-0.13f, -0.4f}, Part::Capsule, {0.18f, 0.5f}, 1},
    {"shinL", 7, {-0.13f, -1.15f}, {-0.13f, -0.9f}, Part::Capsule, {0.16f, 0.5f}, 0.8f},
    {"thighR", 1, {0.13f, -0.65f}, {0.13f, -0.4f}, Part::Capsule, {0.18f, 0.5f}, 1},
    {"shinR", 9, {0.13f, -1.15f}, {0.13f, -0.9f}, Part::Capsule, {0.16f, 0.5f}, 0.8f},
};

constexpr int kVariants = 64;
Vec2 RagdollOrigin(int variant, int i) {
  return {-8.0f + 1.8f * float(i) + 0.13f * float(variant), 3.0f + 0.6f * float((i + variant) % 3)};
}
Vec2 LinePoint(int i) { return {-10.0f + 20.0f * float(i) / float(kLinePoints - 1), kLineRadius + 0.02f * std::sin(float(i))}; }

// ---- our layer

struct LayerScene {
  Scene scene;
  PhysicsWorld* world = nullptr;

  explicit LayerScene(int variant) {
    world = &PhysicsWorld::Install(scene);
    GameObject* floor = scene.CreateObject("floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({200, 1});

    GameObject* line = scene.CreateObject("line");
    line->AddComponent<Body>();
    auto* edge = line->AddComponent<EdgeCollider>();
    edge->SetEdgeRadius(kLineRadius);
    std::vector<Vec2> points;
    for (int i = 0; i < kLinePoints; ++i) {
      points.push_back(LinePoint(i));
      auto* c = line->AddComponent<CircleCollider>();
      c->SetRadius(kLineRadius);
      c->SetOffset(points.back());
    }
    edge->SetPoints(points);

    for (int r = 0; r < kRagdolls; ++r) {
      Vec2 o = RagdollOrigin(variant, r);
      GameObject* root = scene.CreateObject("ragdoll");
      root->transform().SetPosition({o, 0});
      std::vector<Body*> parts;
      for (const Part& p : kParts) {
        GameObject* g = p.parent < 0 ? root : scene.CreateObject(p.name, root);
        g->transform().SetPosition({o + p.centre, 0});
        Body* b = g->AddComponent<Body>();
        b->SetMass(p.mass);
        if (p.shape == Part::Circle) g->AddComponent<CircleCollider>()->SetRadius(p.size.x * 0.5f);
        else if (p.shape == Part::Box) g->AddComponent<BoxCollider>()->SetSize(p.size);
        else g->AddComponent<CapsuleCollider>()->SetSize(p.size);
        if (p.parent >= 0) {
          auto* h = g->AddComponent<HingeJoint>();
          h->SetConnectedBody(parts[size_t(p.parent)]);
          h->SetAnchor(p.pivot - p.centre);
          h->SetLimits(-60, 60);
          h->SetUseLimits(true);
          auto* f = g->AddComponent<FixedJoint>();  // the figure's lock, off in the ragdoll state
          f->SetConnectedBody(parts[size_t(p.parent)]);
          f->SetEnabled(false);
        }
        parts.push_back(b);
      }
    }
    world->Sync();
  }
};

// ---- the same scene on Box2D directly

struct RawScene {
  b2World world{b2Vec2(0, -9.81f)};

  static void ScaleMass(b2Body* b, float mass) {
    b2MassData md;
    b->GetMassData(&md);
    float central = md.I - md.mass * b2Dot(md.center, md.center);
    md.I = central * (mass / md.mass) + mass * b2Dot(md.center, md.center);
    md.mass = mass;
    b->SetMassData(&md);
  }
  // Density 1 and the colliders' default friction.
  static void Add(b2Body* b, const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1;
    def.friction = 0.4f;
    b->CreateFixture(&def);
  }
  static void Circle(b2Body* b, b2Vec2 c, float r) {
    b2CircleShape s;
    s.m_p = c;
    s.m_radius = r;
    Add(b, s);
  }
  static void Box(b2Body* b, b2Vec2 c, b2Vec2 half, float angle = 0) {
    b2PolygonShape s;
    s.SetAsBox(half.x, half.y, c, angle);
    Add(b, s);
  }

  explicit RawScene(int variant) {
    b2BodyDef floorDef;
    floorDef.position.Set(0, -0.5f);
    Box(world.CreateBody(&floorDef), b2Vec2(0, 0), b2Vec2(100, 0.5f));

    b2BodyDef lineDef;
    lineDef.type = b2_dynamicBody;
    b2Body* line = world.CreateBody(&lineDef);
    for (int i = 0; i < kLinePoints; ++i) {
      Vec2 p = LinePoint(i);
      Circle(line, b2Vec2(p.x, p.y), kLineRadius);  // the per-point circle
      Circle(line, b2Vec2(p.x, p.y), kLineRadius);  // the edge's rounded joint
      if (i + 1 < kLinePoints) {
        Vec2 q = LinePoint(i + 1);
        Vec2 d = q - p;
        Box(line, b2Vec2(0.5f * (p.x + q.x), 0.5f * (p.y + q.y)), b2Vec2(0.5f * d.Length(), kLineRadius), std::atan2(d.y, d.x));
      }
    }
    ScaleMass(line, 1);


    for (int r = 0; r < kRagdolls; ++r) {
      Vec2 o = RagdollOrigin(variant, r);
      std::vector<b2Body*> parts;
      for (const Part& p : kParts) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(o.x + p.centre.x, o.y + p.centre.y);
        def.angularDamping = 0.05f;
        b2Body* b = world.CreateBody(&def);
        if (p.shape == Part::Circle) {
          Circle(b, b2Vec2(0, 0), p.size.x * 0.5f);
        } else if (p.shape == Part::Box) {
          Box(b, b2Vec2(0, 0), b2Vec2(p.size.x * 0.5f, p.size.y * 0.5f));
        } else {
          float rad = p.size.x * 0.5f, half = p.size.y * 0.5f - rad;
          Circle(b, b2Vec2(0, -half), rad);
          Box(b, b2Vec2(0, 0), b2Vec2(rad, half));
          Circle(b, b2Vec2(0, half), rad);
        }
        ScaleMass(b, p.mass);

        if (p.parent >= 0) {
          b2RevoluteJointDef j;
          j.Initialize(parts[size_t(p.parent)], b, b2Vec2(o.x + p.pivot.x, o.y + p.pivot.y));
          j.enableLimit = true;
          j.lowerAngle = -60 * kDeg2Rad;
          j.upperAngle = 60 * kDeg2Rad;
          world.CreateJoint(&j);
        }
        parts.push_back(b);
      }
    }
  }
};

using Clock = std::chrono::steady_clock;

// `settled`: after the landing (150 untimed steps) with sleeping off, so that every body is awake
// and written back on every step. Otherwise from the drop, sleeping allowed.
void Raw(benchmark::State& state, bool settled) {
  int variant = 0;
  for (auto _ : state) {
    RawScene s(variant++ % kVariants);
    if (settled) {
      for (int i = 0; i < kSteps; ++i) s.world.Step(kDt, 8, 3);
      s.world.SetAllowSleeping(false);
    }
    auto start = Clock::now();
    for (int i = 0; i < kSteps; ++i) s.world.Step(kDt, 8, 3);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["per_step"] = benchmark::Counter(double(kSteps) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Layer(benchmark::State& state, bool settled) {
  int variant = 0;
  double total = 0, engine = 0;
  for (auto _ : state) {
    LayerScene s(variant++ % kVariants);
    if (settled) {
      for (int i = 0; i < kSteps; ++i) s.world->FixedStep(s.scene, kDt);
      s.world->SetAllowSleeping(false);
    }
    double seconds = 0;
    for (int i = 0; i < kSteps; ++i) {
      auto start = Clock::now();
      s.world->FixedStep(s.scene, kDt);
      seconds += std::chrono::duration<double>(Clock::now() - start).count();
      engine += double(s.world->stats().lastEngineStepMs) * 1e-3;
    }
    total += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["per_step"] = benchmark::Counter(double(kSteps) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["layer_overhead"] = engine > 0 ? total / engine - 1 : 0;
}

void BM_Drop_RawBox2D(benchmark::State& state) { Raw(state, false); }
void BM_Drop_PhysicsWorld(benchmark::State& state) { Layer(state, false); }
void BM_Settled_RawBox2D(benchmark::State& state) { Raw(state, true); }
void BM_Settled_PhysicsWorld(benchmark::State& state) { Layer(state, true); }
BENCHMARK(BM_Drop_RawBox2D)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kVariants);
BENCHMARK(BM_Drop_PhysicsWorld)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kVariants);
BENCHMARK(BM_Settled_RawBox2D)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kVariants);
BENCHMARK(BM_Settled_PhysicsWorld)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kVariants);

// The whole frame loop at one physics step per frame, for scale: every component's hooks too.
void BM_Drop_SceneFrame(benchmark::State& state) {
  int variant = 0;
  for (auto _ : state) {
    LayerScene s(variant++ % kVariants);
    auto start = Clock::now();
    for (int i = 0; i < kSteps; ++i) s.scene.Frame(kDt);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["per_step"] = benchmark::Counter(double(kSteps) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Drop_SceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kVariants);

// The physics side of drawing: a kinematic line grown by one point per step, a circle collider
// per point and the edge's point list rewritten with one more point, as the drawn line does it.
// The world is synced and stepped directly, so the scene's own per-component passes are left
// out. Reports the median step of the first and the last 100 points, and their ratio.
void BM_GrowingLine(benchmark::State& state) {
  constexpr size_t kPoints = 1000;
  std::vector<double> cost(kPoints, 0.0);
  for (auto _ : state) {
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::Install(scene);
    GameObject* floor = scene.CreateObject("floor");
    floor->transform().SetPosition({0, -20.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1});
    GameObject* line = scene.CreateObject("line");
    line->AddComponent<Body>()->SetBodyType(BodyType::Kinematic);
    auto* edge = line->AddComponent<EdgeCollider>();
    edge->SetEdgeRadius(kLineRadius);
    std::vector<Vec2> points;
    for (size_t i = 0; i < kPoints; ++i) {
      Vec2 p{-9.95f + 0.1f * float(i % 200), 8.0f - 1.6f * float(i / 200)};
      auto start = Clock::now();
      points.push_back(p);
      auto* circle = line->AddComponent<CircleCollider>();
      circle->SetOffset(p);
      circle->SetRadius(kLineRadius);
      if (points.size() >= 2) edge->SetPoints(points);
      world.OverlapCircleAny(p, kLineRadius);  // the drawer's look before each point
      world.FixedStep(scene, kDt);
      cost[i] += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    state.PauseTiming();
    scene.Clear();
    state.ResumeTiming();
  }
  auto median = [&](size_t from) {
    std::vector<double> v(cost.begin() + long(from), cost.begin() + long(from) + 100);
    std::sort(v.begin(), v.end());
    return (v[49] + v[50]) / 2 / double(std::max<int64_t>(state.iterations(), 1));
  };
  const double first = median(1), last = median(kPoints - 100);
  state.counters["first100_us"] = first;
  state.counters["last100_us"] = last;
  state.counters["last_over_first"] = last / first;
}
BENCHMARK(BM_GrowingLine)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
