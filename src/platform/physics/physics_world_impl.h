// The engine world behind PhysicsWorld, shared by its source files (this folder only): the
// bookkeeping types, the small conversions and PhysicsWorld::Impl. The work is split by what it
// does: physics_events.cpp (contact pairs and delivery), physics_building.cpp (engine bodies,
// shapes and joints from components), physics_registration.cpp (components coming and going),
// physics_step.cpp (sync, the step's stages and queries), physics_world.cpp (the rest).
#pragma once
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/project/project_settings.h"

namespace ink {

namespace physics {

// Level geometry: the static engine body of an object whose colliders have no Body above them.
struct StaticHost {
  GameObject* object = nullptr;
  b2Body* body = nullptr;
  std::vector<Collider*> colliders;
  unsigned version = 0;
  Vec2 position{};
  float angle = 0;  // degrees
  Vec3 scale{1, 1, 1};
};

// The colliders of one object, so that layer changes and moves are looked for once per object
// rather than once per collider (a drawn line has a collider per point on one object).
struct ColliderGroup {
  GameObject* object = nullptr;
  std::vector<Collider*> colliders;
  size_t index = 0;  // in Impl::groups
  int layer = -1;    // the object's layer and transform version at the last look
  unsigned version = 0;
};

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

inline bool Finite(float v) { return std::isfinite(v); }

enum class EventKind : uint8_t { ContactBegin, ContactEnd, TriggerEnter, TriggerStay, TriggerExit };

struct EventSide {
  Ref<Collider> collider;
  Ref<Body> body;
  Ref<GameObject> colliderObject;
  Ref<GameObject> bodyObject;
  bool hadBody = false;
};

struct Event {
  EventKind kind = EventKind::ContactBegin;
  EventSide side[2];
  Vec2 point{}, normal{}, relativeVelocity{};  // normal from side 0 to side 1; velocity of 1 minus 0
  int pointCount = 0;
  bool trigger = false;
};

// One pair of colliders in touch: a count of touching engine contacts between their shapes,
// so that a collider made of many shapes reports one begin and one end per partner.
struct Pair {
  Collider* a = nullptr;  // the lower id
  Collider* b = nullptr;
  int count = 0;
  bool trigger = false;
  // The last shape contact ended because we rebuilt shapes (type change, new shape data,
  // re-attachment), not because the colliders parted. Decided after the next step: touching
  // again continues the pair silently, otherwise the end is reported then.
  bool tentative = false;
  uint64_t begunStep = 0;
};

inline uint64_t PairKey(uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; }

enum class EndMode { Real, Tentative };

template <class... A>
void LogObject(const Component& c, const A&... what) {
  Log::Error("physics", c.TypeName(), " on '", c.gameObject()->name(), "' ", what...);
}

inline int Depth(const GameObject* o) {
  int d = 0;
  for (o = o->parent(); o; o = o->parent()) ++d;
  return d;
}

// An object's 2D pose as a body sees it. Normally the angle is the world z angle. An object
// turned half round about x or y (a character facing the other way) is mirrored: its z angle
// turns it clockwise on screen, so the body angle is taken from where its x axis points, and
// `base` converts back: z angle = base - body angle.
struct Pose2D {
  Vec2 position;
  float angle = 0;  // degrees
  bool mirrored = false;
  float base = 0;
  bool finite = true;
};

inline Pose2D ReadPose(const Transform& t) {
  Pose2D pose;
  Vec3 p = t.position();
  Quat q = t.rotation();
  Vec3 e = q.ToEuler();
  pose.position = p.xy();
  pose.angle = e.z;
  Vec3 ax = q.Rotate({1, 0, 0}), ay = q.Rotate({0, 1, 0});
  if (ax.x * ay.y - ax.y * ay.x < 0) {
    Vec3 b = Quat::Euler(e.x, e.y, 0).Rotate({1, 0, 0});
    pose.mirrored = true;
    pose.base = std::atan2(b.y, b.x) * kRad2Deg;
    pose.angle = pose.base - e.z;
  }
  pose.finite = math::IsFinite(p) && std::isfinite(pose.angle);
  return pose;
}

}  // namespace physics

using physics::ColliderGroup;
using physics::ColliderOf;
using physics::Depth;
using physics::EndMode;
using physics::Event;
using physics::EventKind;
using physics::EventSide;
using physics::Finite;
using physics::FromB2;
using physics::LogObject;
using physics::Pair;
using physics::PairKey;
using physics::Pose2D;
using physics::ReadPose;
using physics::ShapePiece;
using physics::StaticHost;
using physics::ToB2;

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter, b2DestructionListener {
  explicit Impl(const ProjectSettings& s)
      : world(ToB2(s.physics.gravity)),
        masks(s.collisionMasks),
        velocityIterations(s.physics.velocityIterations),
        positionIterations(s.physics.positionIterations) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    anchorBody = world.CreateBody(&def);
  }

  b2World world;
  std::array<uint32_t, 32> masks;
  int velocityIterations;
  int positionIterations;
  b2Body* anchorBody = nullptr;  // the fixed point of joints without a connected body

  std::vector<Body*> bodies;  // registered, in registration order (swap-removed)
  std::vector<Body*> order;   // parents before children, for the write-back
  bool orderDirty = true;
  int nestedBodies = 0;      // bodies with another Body above them (carried by its write-back)
  std::vector<Body*> moved;  // the bodies the last step moved, in `bodies` order

  // What a sync must look at. Each pass over all bodies, joints or collider groups runs only when
  // something it looks for may have changed, so that a world at rest costs next to nothing.
  Scene* scene = nullptr;      // of the components registered
  unsigned seenChanges = 0;    // scene->objectChanges() when the world last agreed with the scene
  unsigned seenHierarchy = 0;  // scene->hierarchyChanges() at the last UpdateOrder
  bool lookedOnce = false;
  bool bodiesPending = false;  // a registered Body may have no engine body yet
  bool jointsPending = false;  // a joint may not be built
  bool massPending = false;    // a body's mass is to be put back
  bool anyTentative = false;   // a pair waits for the next step to know whether it ended
  int triggerPairs = 0;        // pairs in `pairs` with a trigger (they get stay events)
  std::unordered_map<const GameObject*, Body*> bodyByObject;
  std::vector<Collider*> colliders;
  std::vector<std::unique_ptr<ColliderGroup>> groups;
  std::unordered_map<const GameObject*, ColliderGroup*> groupByObject;
  std::vector<Collider*> unresolved;
  std::vector<Collider*> dirty;
  bool attachmentsDirty = false;
  std::vector<Joint*> joints;
  std::vector<std::unique_ptr<StaticHost>> statics;
  std::unordered_map<const GameObject*, StaticHost*> staticByObject;

  std::map<uint64_t, Pair> pairs;
  std::vector<Event> events;
  bool delivering = false;
  EndMode endMode = EndMode::Real;
  std::vector<std::function<void()>> deferred;
  uint32_t nextSerial = 1;
  uint32_t nextColliderId = 1;
  uint64_t stepIndex = 0;
  int64_t contactBegins = 0;

  // Shape contacts ended inside this scope are rebuilds, not partings.
  struct EndScope {
    EndScope(Impl& w, EndMode m) : w_(w), saved_(w.endMode) { w.endMode = m; }
    ~EndScope() { w_.endMode = saved_; }
    Impl& w_;
    EndMode saved_;
  };

  static EventSide SideOf(Collider* c) {
    EventSide s;
    s.collider.Reset(c);
    s.colliderObject.Reset(c->gameObject());
    if (Body* b = c->attached_) {
      s.body.Reset(b);
      s.bodyObject.Reset(b->gameObject());
      s.hadBody = true;
    }
    return s;
  }

  Event MakeEvent(const Pair& p, EventKind kind) const {
    Event e;
    e.kind = kind;
    e.trigger = p.trigger;
    e.side[0] = SideOf(p.a);
    e.side[1] = SideOf(p.b);
    return e;
  }

  void QueueEnd(const Pair& p) {
    Event e = MakeEvent(p, p.trigger ? EventKind::TriggerExit : EventKind::ContactEnd);
    Vec2 va = p.a->host_ ? FromB2(p.a->host_->GetLinearVelocity()) : Vec2{};
    Vec2 vb = p.b->host_ ? FromB2(p.b->host_->GetLinearVelocity()) : Vec2{};
    e.relativeVelocity = vb - va;
    events.push_back(std::move(e));
  }

  // b2ContactListener: runs inside the step or inside our own structural calls.
  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider* ca = ColliderOf(fa);
    Collider* cb = ColliderOf(fb);
    if (!ca || !cb || ca == cb) return;
    bool flip = ca->id_ > cb->id_;
    if (flip) std::swap(ca, cb);
    auto [it, fresh] = pairs.try_emplace(PairKey(ca->id_, cb->id_));
    Pair& p = it->second;
    if (fresh) {
      p.a = ca;
      p.b = cb;
      p.trigger = fa->IsSensor() || fb->IsSensor();
      if (p.trigger) ++triggerPairs;
    }
    if (++p.count > 1) return;
    if (p.tentative) {
      p.tentative = false;
      return;
    }
    p.begunStep = stepIndex;
    Event e = MakeEvent(p, p.trigger ? EventKind::TriggerEnter : EventKind::ContactBegin);
    b2Fixture* f0 = flip ? fb : fa;
    b2Fixture* f1 = flip ? fa : fb;
    Vec2 point{};
    if (!p.trigger) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      int n = contact->GetManifold()->pointCount;
      for (int i = 0; i < n; ++i) point += FromB2(wm.points[i]);
      if (n > 0) point = point / float(n);
      e.pointCount = n;
      e.normal = flip ? -FromB2(wm.normal) : FromB2(wm.normal);
    } else {
      const b2AABB& A = fa->GetAABB(contact->GetChildIndexA());
      const b2AABB& B = fb->GetAABB(contact->GetChildIndexB());
      b2Vec2 lo = b2Max(A.lowerBound, B.lowerBound), hi = b2Min(A.upperBound, B.upperBound);
      point = FromB2(0.5f * (lo + hi));
    }
    e.point = point;
    e.relativeVelocity = FromB2(f1->GetBody()->GetLinearVelocityFromWorldPoint(ToB2(point))) -
                         FromB2(f0->GetBody()->GetLinearVelocityFromWorldPoint(ToB2(point)));
    events.push_back(std::move(e));
    ++contactBegins;
  }

  void EndContact(b2Contact* contact) override {
    Collider* ca = ColliderOf(contact->GetFixtureA());
    Collider* cb = ColliderOf(contact->GetFixtureB());
    if (!ca || !cb || ca == cb) return;
    if (ca->id_ > cb->id_) std::swap(ca, cb);
    auto it = pairs.find(PairKey(ca->id_, cb->id_));
    if (it == pairs.end()) return;
    Pair& p = it->second;
    if (--p.count > 0) return;
    p.count = 0;
    if (endMode == EndMode::Tentative) {
      p.tentative = true;
      anyTentative = true;
      return;
    }
    QueueEnd(p);
    if (p.trigger) --triggerPairs;
    pairs.erase(it);
  }

  // Continuous collision only where it is needed, and never without bound. The engine sweeps
  // every dynamic body against static and kinematic shapes after the step, and each impact it
  // finds re-synchronises every shape of the body and rescans all its pairs (up to 8 times per
  // contact), so a long line lying in the ground cost seconds per step. A body with more
  // pairs than kSlowContacts is not swept while it is too slow to pass through anything (its
  // final velocity moves it less than the engine's slop), and no body is swept after its
  // first kContinuousReportBudget solved contacts in a step. Such contacts are
  // switched off for the sweep alone and on again after the step. Small or fast bodies are
  // swept as the engine always did, so levels play as before.
  static constexpr int kSlowContacts = 64;
  static constexpr int kContinuousReportBudget = 256;
  float stepDt = 0;
  std::vector<b2Body*> sweepOff;  // bodies whose contacts were switched off in this step

  static bool Fast(const Body& b, const b2Body& e, float dt) {
    float motion =
        e.GetLinearVelocity().Length() * dt + std::fabs(e.GetAngularVelocity()) * dt * b.maxExtent_;
    return !(motion <= std::min(0.5f * b.minExtent_, b2_linearSlop));
  }

  static bool ManyContacts(const b2Body& e) {
    int n = 0;
    for (const b2ContactEdge* ce = e.GetContactList(); ce; ce = ce->next)
      if (++n > kSlowContacts) return true;
    return false;
  }

  // Slow bodies skip the sweep against static and kinematic shapes (a bullet striking them is
  // swept on its own account); a body over the budget skips it for every contact.
  static bool SweepOff(const Body& b, const b2Body& other) {
    return b.ccdOff_ == 2 || (b.ccdOff_ == 1 && other.GetType() != b2_dynamicBody);
  }

  void SkipSweep(Body& b, b2Body& e, int mode) {
    if (!b.ccdOff_) sweepOff.push_back(&e);
    b.ccdOff_ = mode;
    for (b2ContactEdge* ce = e.GetContactList(); ce; ce = ce->next)
      if (SweepOff(b, *ce->other)) ce->contact->SetEnabled(false);
  }

  // b2ContactListener: called for every solved contact, in the discrete solve and after each
  // swept impact.
  void PostSolve(b2Contact* contact, const b2ContactImpulse*) override {
    for (b2Body* e : {contact->GetFixtureA()->GetBody(), contact->GetFixtureB()->GetBody()}) {
      if (e->GetType() != b2_dynamicBody) continue;
      Body* b = reinterpret_cast<Body*>(e->GetUserData().pointer);
      if (!b) continue;
      if (b->ccdStep_ != stepIndex) {
        b->ccdStep_ = stepIndex;
        b->ccdReports_ = 0;
        b->ccdOff_ = 0;
      }
      ++b->ccdReports_;
      if (b->ccdOff_ != 2 && b->ccdReports_ > kContinuousReportBudget)
        SkipSweep(*b, *e, 2);
      else if (b->ccdReports_ == 1 && !e->IsBullet() && !Fast(*b, *e, stepDt) && ManyContacts(*e))
        SkipSweep(*b, *e, 1);
      b2Body* other = e == contact->GetFixtureA()->GetBody() ? contact->GetFixtureB()->GetBody()
                                                             : contact->GetFixtureA()->GetBody();
      if (b->ccdOff_ && SweepOff(*b, *other)) contact->SetEnabled(false);
    }
  }

  // b2ContactFilter: the project's layer matrix (32 layers; the engine's own filter has 16 bits).
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    Collider* a = ColliderOf(fa);
    Collider* b = ColliderOf(fb);
    if (!a || !b) return false;
    return (masks[size_t(a->appliedLayer_)] >> b->appliedLayer_) & 1u;
  }

  // b2DestructionListener: a body going away takes its joints with it; they are built again
  // when both bodies are back.
  void SayGoodbye(b2Joint* joint) override {
    if (auto* j = reinterpret_cast<Joint*>(joint->GetUserData().pointer)) j->b2_ = nullptr;
    jointsPending = true;
  }
  void SayGoodbye(b2Fixture*) override {}

  // Contacts for proxies that moved or were touched outside the step are otherwise only found
  // at the end of the next step, one step late.
  void FindNewContacts() { const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts(); }

  // A body moved by code: the engine only updates contacts of awake bodies, so wake it and,
  // for a static one, whatever touches it.
  static void Wake(b2Body* body) {
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
  }

  void MarkMass(Body& b) {
    b.massDirty_ = true;
    massPending = true;
  }
  void Follow(Component& c) {
    if (!scene) scene = &c.gameObject()->scene();
  }

  void Deliver();
  void DeliverIfIdle() {
    if (!delivering && !world.IsLocked() && !events.empty()) Deliver();
  }
  void Notify(GameObject* target, EventKind kind, const Contact& c);
  void EndPairsOf(Collider* c);
  void ResolveTentative();
  void QueueStays();

  // The stages of a step (physics_step.cpp)
  bool PrepareBodies();
  void ReadBack(bool anyStepping);
  void WriteBack();

  // Building
  void CreateEngineBody(Body& b);
  void CheckMoved(Body& b);
  void CheckMoved(StaticHost& h);
  void Resolve(Collider& c);
  void Detach(Collider& c, EndMode mode);
  StaticHost* HostFor(Collider& c);
  void DropHost(StaticHost* h);
  void MarkDirty(Collider& c, bool full);
  void Rebuild(Collider& c);
  void DestroyFixtures(Collider& c, size_t keep, EndMode mode);
  b2Fixture* CreateFixture(Collider& c, const ShapePiece& piece);
  void ApplyMass(Body& b);
  void TryBuild(Joint& j);
  int UpdateOrder();
  physics::Frame2D FrameFor(const GameObject& obj, const GameObject& host) const;
  unsigned RelativeVersion(const Collider& c) const;
  void RunDeferred();
};

}  // namespace ink
