// The physics layer against raw Box2D on the shared benchmark scene: ten rigid (welded) ragdolls
// of eleven bodies in a row, a 200-point drawn line dropped onto their heads, a floor; 0.02 s
// steps at 8/3 iterations. The raw world is built with plain Box2D calls in the scene's own
// order; the layer's world is built as a level builds one (objects, Body, colliders, hinge and
// fixed joints, the line through the game's Line component, so that whatever shapes the line
// really gets are counted).
//
// Each iteration builds both worlds afresh and times their steps alternately, step by step, so
// that load from other processes falls on both alike. Phases:
//   Awake    the first 600 steps, sleeping allowed (everything still moving: drop and landing)
//   NoSleep  3000 steps with sleeping off (every body awake throughout)
//   Asleep   1000 steps once every body sleeps (the idle cost: what the layer adds to nothing)
// Counters: raw_us and layer_us, the median over iterations of the mean step; ratio, their
// quotient; extra_us, their difference. The worlds must evolve alike for the ratio to mean
// anything: the run fails when the mean torso height or the line's height differ by more than
// 0.05 after the phase (they are not bit-identical: creation order and the joints' body order
// differ).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "drawing/line.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"

namespace {

using namespace ink;

constexpr int kRagdolls = 10;
constexpr int kLinePoints = 200;
constexpr float kDt = 0.02f;
constexpr float kFriction = 0.2f;
constexpr double kLineRadius = 0.1;

enum Shape { kCircle, kBox };
struct Part {
  const char* name;
  Shape shape;
  double w, h;  // box size, or the circle's radius in w
  double dx, dy;
};
const Part kParts[11] = {
    {"head", kCircle, 0.25, 0, 0, 0.65},
    {"torso", kBox, 0.3, 0.8, 0, 0},
    {"pelvis", kBox, 0.3, 0.2, 0, -0.5},
    {"upperArmL", kBox, 0.12, 0.45, -0.26, 0.175},
    {"lowerArmL", kBox, 0.12, 0.45, -0.26, -0.275},
    {"upperArmR", kBox, 0.12, 0.45, 0.26, 0.175},
    {"lowerArmR", kBox, 0.12, 0.45, 0.26, -0.275},
    {"upperLegL", kBox, 0.12, 0.45, -0.09, -0.825},
    {"lowerLegL", kBox, 0.12, 0.45, -0.09, -1.275},
    {"upperLegR", kBox, 0.12, 0.45, 0.09, -0.825},
    {"lowerLegR", kBox, 0.12, 0.45, 0.09, -1.275},
};
constexpr int kTorso = 1;
struct JointDef {
  int a, b;  // part indices: a is the parent
  double dx, dy;
};
const JointDef kJoints[10] = {
    {1, 0, 0, 0.4},  {1, 3, -0.26, 0.4},  {3, 4, -0.26, -0.05}, {1, 5, 0.26, 0.4},  {5, 6, 0.26, -0.05},
    {1, 2, 0, -0.4}, {2, 7, -0.09, -0.6}, {7, 8, -0.09, -1.05}, {2, 9, 0.09, -0.6}, {9, 10, 0.09, -1.05}};

double AnchorX(int r) { return (r - 4.5) * 1.5; }
constexpr double kAnchorY = 2;
Vec2 LinePoint(int i) {
  double x = -8 + 16.0 * i / (kLinePoints - 1);
  return {float(x), float(0.3 * std::sin(2 * x))};
}

// What both worlds report after a phase, to show they did the same work.
struct Probe {
  double torsoMeanY = 0, lineY = 0;
  int awake = 0;
  int contacts = 0;  // the engine's shape pairs with overlapping bounds
};

// ---- the scene on Box2D directly, in the scene's creation order

struct RawScene {
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<b2Body*> torsos;
  b2Body* line = nullptr;

  static void Add(b2Body* b, const b2Shape& shape, float density) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = density;
    b->CreateFixture(&def);
  }

  RawScene() {
    b2BodyDef ground;
    world.CreateBody(&ground);
    b2Body* floor = world.CreateBody(&ground);
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(-50, 0), b2Vec2(50, 0));
    Add(floor, edge, 1);

    for (int r = 0; r < kRagdolls; ++r) {
      b2Body* parts[11];
      for (int i = 0; i < 11; ++i) {
        const Part& p = kParts[i];
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(float(AnchorX(r) + p.dx), float(kAnchorY + p.dy));
        parts[i] = world.CreateBody(&def);
        if (p.shape == kCircle) {
          b2CircleShape s;
          s.m_radius = float(p.w);
          Add(parts[i], s, float(1 / (std::numbers::pi * p.w * p.w)));
        } else {
          b2PolygonShape s;
          s.SetAsBox(float(p.w / 2), float(p.h / 2));
          Add(parts[i], s, float(1 / (p.w * p.h)));
        }
      }
      torsos.push_back(parts[kTorso]);
      for (const JointDef& j : kJoints) {
        b2Vec2 anchor(float(AnchorX(r) + j.dx), float(kAnchorY + j.dy));
        b2RevoluteJointDef rev;
        rev.Initialize(parts[j.a], parts[j.b], anchor);
        rev.enableLimit = true;
        rev.lowerAngle = float(-std::numbers::pi / 3);
        rev.upperAngle = float(std::numbers::pi / 3);
        world.CreateJoint(&rev);
        b2WeldJointDef weld;
        weld.Initialize(parts[j.a], parts[j.b], anchor);
        world.CreateJoint(&weld);
      }
    }

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0, 6);
    line = world.CreateBody(&def);
    double length = 0;
    for (int i = 0; i + 1 < kLinePoints; ++i) length += double((LinePoint(i + 1) - LinePoint(i)).Length());
    float density =
        float(1 / (kLinePoints * std::numbers::pi * kLineRadius * kLineRadius + 2 * kLineRadius * length));
    for (int i = 0; i < kLinePoints; ++i) {
      b2CircleShape s;
      s.m_p.Set(LinePoint(i).x, LinePoint(i).y);
      s.m_radius = float(kLineRadius);
      Add(line, s, density);
    }
    for (int i = 0; i + 1 < kLinePoints; ++i) {
      Vec2 p = LinePoint(i), q = LinePoint(i + 1), d = q - p;
      b2PolygonShape s;
      s.SetAsBox(0.5f * d.Length(), float(kLineRadius), b2Vec2(0.5f * (p.x + q.x), 0.5f * (p.y + q.y)),
                 std::atan2(d.y, d.x));
      Add(line, s, density);
    }
  }

  void Step() { world.Step(kDt, 8, 3); }
  void SetAllowSleeping(bool on) { world.SetAllowSleeping(on); }
  Probe probe() const {
    Probe p;
    for (b2Body* t : torsos) p.torsoMeanY += double(t->GetPosition().y) / double(torsos.size());
    p.lineY = double(line->GetPosition().y);
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
      if (b->GetType() == b2_dynamicBody && b->IsAwake()) ++p.awake;
    p.contacts = world.GetContactCount();
    return p;
  }
};

// ---- the same scene through our layer, as a level builds it

struct LayerScene {
  Scene scene;
  PhysicsWorld* world = nullptr;
  std::vector<Body*> bodies;
  std::vector<Body*> torsos;
  Body* line = nullptr;

  LayerScene() {
    world = &PhysicsWorld::Install(scene);
    GameObject* floor = scene.CreateObject("floor");
    auto* edge = floor->AddComponent<EdgeCollider>();
    edge->SetPoints({{-50, 0}, {50, 0}});
    edge->SetFriction(kFriction);

    // A figure as a prefab has it: a root object with one child object per part.
    for (int r = 0; r < kRagdolls; ++r) {
      GameObject* root = scene.CreateObject("ragdoll");
      root->transform().SetPosition({float(AnchorX(r)), float(kAnchorY), 0});
      Body* parts[11];
      for (int i = 0; i < 11; ++i) {
        const Part& p = kParts[i];
        GameObject* g = scene.CreateObject(p.name, root);
        g->transform().SetPosition({float(AnchorX(r) + p.dx), float(kAnchorY + p.dy), 0});
        parts[i] = g->AddComponent<Body>();
        Collider* c = nullptr;
        if (p.shape == kCircle) {
          auto* circle = g->AddComponent<CircleCollider>();
          circle->SetRadius(float(p.w));
          c = circle;
        } else {
          auto* box = g->AddComponent<BoxCollider>();
          box->SetSize({float(p.w), float(p.h)});
          c = box;
        }
        c->SetFriction(kFriction);
        bodies.push_back(parts[i]);
      }
      torsos.push_back(parts[kTorso]);
      for (const JointDef& j : kJoints) {
        GameObject* child = parts[j.b]->gameObject();
        Vec2 anchor{float(AnchorX(r) + j.dx), float(kAnchorY + j.dy)};
        Vec2 local = anchor - child->transform().position().xy();
        auto* hinge = child->AddComponent<HingeJoint>();
        hinge->SetConnectedBody(parts[j.a]);
        hinge->SetAnchor(local);
        hinge->SetLimits(-60, 60);
        hinge->SetUseLimits(true);
        auto* weld = child->AddComponent<FixedJoint>();
        weld->SetConnectedBody(parts[j.a]);
        weld->SetAnchor(local);
      }
    }

    // The drawn line as the drawer makes it: a Line with its edge chain, drawn point by point.
    GameObject* lineObject = scene.CreateObject("line");
    lineObject->transform().SetPosition({0, 6, 0});
    line = lineObject->AddComponent<Body>();
    auto* chain = lineObject->AddComponent<EdgeCollider>();
    auto* drawn = lineObject->AddComponent<Line>();
    drawn->edgeCollider.Reset(chain);
    drawn->rigidBody.Reset(line);
    drawn->SetPointsMinDistance(0.01f);
    drawn->SetLineWidth(float(2 * kLineRadius));
    for (int i = 0; i < kLinePoints; ++i) drawn->AddPoint(LinePoint(i));
    for (Collider* c : lineObject->GetComponents<Collider>()) c->SetFriction(kFriction);
    bodies.push_back(line);
    world->Sync();
  }

  void Step() { world->FixedStep(scene, kDt); }
  void SetAllowSleeping(bool on) { world->SetAllowSleeping(on); }
  Probe probe() const {
    Probe p;
    for (Body* t : torsos) p.torsoMeanY += double(t->position().y) / double(torsos.size());
    p.lineY = double(line->position().y);
    for (Body* b : bodies)
      if (!b->IsSleeping()) ++p.awake;
    p.contacts = world->stats().engineContacts;
    return p;
  }
};

using Clock = std::chrono::steady_clock;

enum class Phase { Awake, NoSleep, Asleep };

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

template <class S>
bool Prepare(S& s, Phase phase) {
  if (phase == Phase::NoSleep) s.SetAllowSleeping(false);
  if (phase != Phase::Asleep) return true;
  for (int i = 0; i < 3000; ++i) {
    s.Step();
    if (i % 50 == 49 && s.probe().awake == 0) return true;
  }
  return false;
}

template <class S>
[[gnu::noinline]] double TimedStep(S& s) {
  auto start = Clock::now();
  s.Step();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void Compare(benchmark::State& state, Phase phase) {
  const int steps = phase == Phase::Awake ? 600 : phase == Phase::NoSleep ? 3000 : 1000;
  std::vector<double> raw, layer;
  Probe pr, pl;
  for (auto _ : state) {
    state.PauseTiming();
    RawScene r;
    LayerScene l;
    if (!Prepare(r, phase) || !Prepare(l, phase)) {
      state.SkipWithError("the scene did not fall asleep within 3000 steps");
      return;
    }
    state.ResumeTiming();
    double tr = 0, tl = 0;
    for (int i = 0; i < steps; ++i) {
      if (i % 2) {
        tr += TimedStep(r);
        tl += TimedStep(l);
      } else {
        tl += TimedStep(l);
        tr += TimedStep(r);
      }
    }
    raw.push_back(tr / steps);
    layer.push_back(tl / steps);
    state.PauseTiming();
    pr = r.probe();
    pl = l.probe();
    state.ResumeTiming();
  }
  if (std::fabs(pr.torsoMeanY - pl.torsoMeanY) > 0.05 || std::fabs(pr.lineY - pl.lineY) > 0.05) {
    state.SkipWithError("the two worlds evolved differently; the ratio would compare different work");
    return;
  }
  double mr = Median(raw), ml = Median(layer);
  state.counters["raw_us"] = mr;
  state.counters["layer_us"] = ml;
  state.counters["ratio"] = ml / mr;
  state.counters["extra_us"] = ml - mr;
  state.counters["raw_torso_y"] = pr.torsoMeanY;
  state.counters["layer_torso_y"] = pl.torsoMeanY;
  state.counters["raw_line_y"] = pr.lineY;
  state.counters["layer_line_y"] = pl.lineY;
  state.counters["layer_awake"] = pl.awake;
  state.counters["raw_contacts"] = pr.contacts;
  state.counters["layer_contacts"] = pl.contacts;
}

void BM_Awake(benchmark::State& state) { Compare(state, Phase::Awake); }
void BM_NoSleep(benchmark::State& state) { Compare(state, Phase::NoSleep); }
void BM_Asleep(benchmark::State& state) { Compare(state, Phase::Asleep); }
BENCHMARK(BM_Awake)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_NoSleep)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Asleep)->Unit(benchmark::kMillisecond)->Iterations(9);

// The whole frame loop at one physics step per frame, for scale: every component's hooks too.
void BM_SceneFrame(benchmark::State& state) {
  constexpr int kFrames = 600;
  std::vector<double> per;
  for (auto _ : state) {
    state.PauseTiming();
    LayerScene s;
    state.ResumeTiming();
    auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) s.scene.Frame(kDt);
    per.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kFrames);
  }
  state.counters["frame_us"] = Median(per);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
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
    edge->SetEdgeRadius(float(kLineRadius));
    std::vector<Vec2> points;
    for (size_t i = 0; i < kPoints; ++i) {
      Vec2 p{-9.95f + 0.1f * float(i % 200), 8.0f - 1.6f * float(i / 200)};
      auto start = Clock::now();
      points.push_back(p);
      auto* circle = line->AddComponent<CircleCollider>();
      circle->SetOffset(p);
      circle->SetRadius(float(kLineRadius));
      if (points.size() >= 2) edge->SetPoints(points);
      world.OverlapCircleAny(p, float(kLineRadius));  // the drawer's look before each point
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
