// The engine world behind PhysicsWorld: registration of components, lazy building of bodies,
// shapes and joints, the step with its write-back, and contact bookkeeping and delivery.
#include "platform/physics/physics_world.h"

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

}  // namespace physics

namespace {

using physics::ColliderGroup;
using physics::ShapePiece;
using physics::StaticHost;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

bool Finite(float v) { return std::isfinite(v); }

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

uint64_t PairKey(uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; }

enum class EndMode { Real, Tentative };

}  // namespace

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
  int nestedBodies = 0;       // bodies with another Body above them (carried by its write-back)
  std::vector<Body*> moved;   // the bodies the last step moved, in `bodies` order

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

namespace {

template <class... A>
void LogObject(const Component& c, const A&... what) {
  Log::Error("physics", c.TypeName(), " on '", c.gameObject()->name(), "' ", what...);
}

int Depth(const GameObject* o) {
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

Pose2D ReadPose(const Transform& t) {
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

}  // namespace

PhysicsWorld::PhysicsWorld() : PhysicsWorld(ProjectSettings::Get()) {}

PhysicsWorld::PhysicsWorld(const ProjectSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() {
  // The scene removes its components first; anything still registered just loses its handles.
  Impl& w = *impl_;
  for (Body* b : w.bodies) {
    b->b2_ = nullptr;
    b->world_ = nullptr;
    b->colliders_.clear();
  }
  for (Collider* c : w.colliders) {
    c->fixtures_.clear();
    c->host_ = nullptr;
    c->attached_ = nullptr;
    c->static_ = nullptr;
    c->group_ = nullptr;
    c->world_ = nullptr;
  }
  for (Joint* j : w.joints) {
    j->b2_ = nullptr;
    j->world_ = nullptr;
  }
  w.world.SetContactListener(nullptr);
  w.world.SetDestructionListener(nullptr);
}

PhysicsWorld& PhysicsWorld::Install(Scene& scene) {
  PhysicsWorld& w = scene.GetOrAddSystem<PhysicsWorld>();
  scene.time().fixedDeltaTime = ProjectSettings::Get().physics.fixedTimestep;
  return w;
}

PhysicsWorld& PhysicsWorld::For(Component& c) { return c.scene().GetOrAddSystem<PhysicsWorld>(); }

Vec2 PhysicsWorld::gravity() const { return FromB2(impl_->world.GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 g) {
  if (!math::IsFinite(g)) {
    Log::Error("physics", "gravity ", g, " is not finite; kept ", gravity());
    return;
  }
  impl_->world.SetGravity(ToB2(g));
}

bool PhysicsWorld::locked() const { return impl_->world.IsLocked(); }

bool PhysicsWorld::allowSleeping() const { return impl_->world.GetAllowSleeping(); }

void PhysicsWorld::SetAllowSleeping(bool on) { impl_->world.SetAllowSleeping(on); }


// ---------------------------------------------------------------------------------------------
// Events

void PhysicsWorld::Impl::Notify(GameObject* target, EventKind kind, const Contact& c) {
  // Components added by a handler wait for the next event.
  size_t n = target->componentCount();
  for (size_t i = 0; i < n && i < target->componentCount(); ++i) {
    Component* comp = target->component(i);
    if (!comp->IsActiveAndEnabled()) continue;  // also stops a handler's own object once it is switched off
    switch (kind) {
      case EventKind::ContactBegin: comp->OnContactBegin(c); break;
      case EventKind::ContactEnd: comp->OnContactEnd(c); break;
      case EventKind::TriggerEnter: comp->OnTriggerEnter(c); break;
      case EventKind::TriggerStay: comp->OnTriggerStay(c); break;
      case EventKind::TriggerExit: comp->OnTriggerExit(c); break;
    }
  }
}

void PhysicsWorld::Impl::Deliver() {
  delivering = true;
  // Index loop: handlers may cause more events (a body switched off ends its contacts).
  for (size_t i = 0; i < events.size(); ++i) {
    Event e = std::move(events[i]);
    for (int s = 0; s < 2; ++s) {
      const EventSide& me = e.side[s];
      const EventSide& them = e.side[1 - s];
      GameObject* own = me.colliderObject.get();
      GameObject* other = them.hadBody ? them.bodyObject.get() : them.colliderObject.get();
      if (!own || !other) continue;
      Contact c;
      c.other = other;
      c.otherColliderObject = them.colliderObject.get() ? them.colliderObject.get() : other;
      c.collider = me.collider.get();
      c.otherCollider = them.collider.get();
      c.body = me.body.get();
      c.otherBody = them.body.get();
      c.point = e.point;
      c.normal = s == 0 ? e.normal : -e.normal;
      c.pointCount = e.pointCount;
      c.relativeVelocity = s == 0 ? e.relativeVelocity : -e.relativeVelocity;
      c.isTrigger = e.trigger;
      Notify(own, e.kind, c);
      GameObject* bodyObject = me.hadBody ? me.bodyObject.get() : nullptr;
      if (bodyObject && bodyObject != own) Notify(bodyObject, e.kind, c);
    }
  }
  events.clear();
  delivering = false;
}

// A collider leaving the world ends every pair it still has (those waiting on a rebuild).
void PhysicsWorld::Impl::EndPairsOf(Collider* c) {
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second.a == c || it->second.b == c) {
      QueueEnd(it->second);
      if (it->second.trigger) --triggerPairs;
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
}

void PhysicsWorld::Impl::ResolveTentative() {
  if (!anyTentative) return;
  anyTentative = false;
  for (auto it = pairs.begin(); it != pairs.end();) {
    Pair& p = it->second;
    if (p.tentative) {
      if (p.count == 0) {
        QueueEnd(p);
        if (p.trigger) --triggerPairs;
        it = pairs.erase(it);
        continue;
      }
      p.tentative = false;
    }
    ++it;
  }
}

void PhysicsWorld::Impl::QueueStays() {
  if (triggerPairs == 0) return;
  for (auto& [key, p] : pairs)
    if (p.trigger && p.count > 0 && p.begunStep != stepIndex) events.push_back(MakeEvent(p, EventKind::TriggerStay));
}

// ---------------------------------------------------------------------------------------------
// Building engine objects from components

void PhysicsWorld::Impl::RunDeferred() {
  while (!deferred.empty()) {
    auto ops = std::move(deferred);
    deferred.clear();
    for (auto& op : ops) op();
  }
}

void PhysicsWorld::Impl::CreateEngineBody(Body& b) {
  const Transform& t = b.transform();
  unsigned version = t.version();
  if (version == b.badVersion_) return;
  Pose2D pose = ReadPose(t);
  Vec2 p = pose.position;
  float degrees = pose.angle;
  if (!pose.finite) {
    LogObject(b, "has a position or angle that is not finite; it stays out of the physics world until moved");
    b.badVersion_ = version;
    return;
  }
  b2BodyDef def;
  def.type = b.type_ == BodyType::Dynamic ? b2_dynamicBody : b.type_ == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
  def.position = ToB2(p);
  def.angle = degrees * kDeg2Rad;
  def.linearVelocity = ToB2(b.velocity_);
  def.angularVelocity = b.angularVelocity_ * kDeg2Rad;
  def.linearDamping = b.linearDrag_;
  def.angularDamping = b.angularDrag_;
  def.gravityScale = b.gravityScale_;
  def.fixedRotation = HasConstraint(b.constraints(), Constraints::FreezeRotation);
  def.bullet = b.continuous_;
  def.enabled = b.simulated_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
  b.b2_ = world.CreateBody(&def);
  b.mirrored_ = pose.mirrored;
  b.mirrorBase_ = pose.base;
  b.syncedVersion_ = version;
  b.syncedPosition_ = p;
  b.syncedAngle_ = degrees;
  b.syncedScale_ = t.lossyScale();
  b.interpFrom_ = b.interpTo_ = p;
  b.interpFromAngle_ = b.interpToAngle_ = degrees;
  MarkMass(b);
  attachmentsDirty = true;
}

// Code moved the object (or a parent): take the body along, keeping its velocity.
void PhysicsWorld::Impl::CheckMoved(Body& b) {
  const Transform& t = b.transform();
  unsigned version = t.version();
  if (version == b.syncedVersion_) return;
  b.syncedVersion_ = version;
  Pose2D pose = ReadPose(t);
  Vec2 p = pose.position;
  float degrees = pose.angle;
  if (!pose.finite) {
    if (b.badVersion_ != version) LogObject(b, "was moved to a position or angle that is not finite; the body stays where it was");
    b.badVersion_ = version;
    return;
  }
  b.mirrored_ = pose.mirrored;
  b.mirrorBase_ = pose.base;
  if (!(p == b.syncedPosition_) || std::fabs(math::DeltaAngle(b.syncedAngle_, degrees)) > 1e-4f) {
    float current = b.b2_->GetAngle() * kRad2Deg;
    float target = current + math::DeltaAngle(current, degrees);  // no jump of 360
    b.b2_->SetTransform(ToB2(p), target * kDeg2Rad);
    Wake(b.b2_);
    b.syncedPosition_ = p;
    b.syncedAngle_ = target;
    b.interpFrom_ = b.interpTo_ = p;
    b.interpFromAngle_ = b.interpToAngle_ = target;
  }
  Vec3 scale = t.lossyScale();
  if (!(scale == b.syncedScale_)) {
    b.syncedScale_ = scale;
    for (Collider* c : b.colliders_) MarkDirty(*c, false);
  }
}

void PhysicsWorld::Impl::CheckMoved(StaticHost& h) {
  const Transform& t = h.object->transform();
  unsigned version = t.version();
  if (version == h.version) return;
  h.version = version;
  Pose2D pose = ReadPose(t);
  Vec2 p = pose.position;
  float degrees = pose.angle;
  if (!pose.finite) return;  // each collider logs when it rebuilds
  if (!(p == h.position) || std::fabs(math::DeltaAngle(h.angle, degrees)) > 1e-4f) {
    h.body->SetTransform(ToB2(p), degrees * kDeg2Rad);
    Wake(h.body);
    h.position = p;
    h.angle = degrees;
  }
  Vec3 scale = t.lossyScale();
  if (!(scale == h.scale)) {
    h.scale = scale;
    for (Collider* c : h.colliders) MarkDirty(*c, false);
  }
}

StaticHost* PhysicsWorld::Impl::HostFor(Collider& c) {
  GameObject* obj = c.gameObject();
  if (auto it = staticByObject.find(obj); it != staticByObject.end()) return it->second;
  const Transform& t = obj->transform();
  Pose2D pose = ReadPose(t);
  Vec2 p = pose.position;
  float degrees = pose.angle;
  if (!pose.finite) {
    std::string error = "has a position or angle that is not finite; it takes no part in physics until moved";
    if (c.lastError_ != error) LogObject(c, error);
    c.lastError_ = error;
    return nullptr;
  }
  auto host = std::make_unique<StaticHost>();
  host->object = obj;
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = ToB2(p);
  def.angle = degrees * kDeg2Rad;
  host->body = world.CreateBody(&def);
  host->version = t.version();
  host->position = p;
  host->angle = degrees;
  host->scale = t.lossyScale();
  StaticHost* raw = host.get();
  statics.push_back(std::move(host));
  staticByObject[obj] = raw;
  return raw;
}

void PhysicsWorld::Impl::DropHost(StaticHost* h) {
  if (!h->colliders.empty()) return;
  world.DestroyBody(h->body);
  staticByObject.erase(h->object);
  auto it = std::find_if(statics.begin(), statics.end(), [h](auto& p) { return p.get() == h; });
  if (it != statics.end()) statics.erase(it);
}

void PhysicsWorld::Impl::MarkDirty(Collider& c, bool full) {
  if (full) c.fullRebuild_ = true;
  if (c.dirty_) return;
  c.dirty_ = true;
  dirty.push_back(&c);
}

unsigned PhysicsWorld::Impl::RelativeVersion(const Collider& c) const {
  if (!c.attached_ || c.attached_->gameObject() == c.gameObject()) return 0;
  // Changes of the transforms between the collider's object and its body's object.
  return c.transform().version() - c.attached_->transform().version();
}

void PhysicsWorld::Impl::DestroyFixtures(Collider& c, size_t keep, EndMode mode) {
  if (c.fixtures_.size() <= keep) return;
  {
    EndScope scope(*this, mode);
    for (size_t i = c.fixtures_.size(); i-- > keep;) c.host_->DestroyFixture(c.fixtures_[i]);
  }
  c.fixtures_.resize(keep);
  c.pieces_.resize(std::min(c.pieces_.size(), keep));
  if (c.attached_) MarkMass(*c.attached_);
}

void PhysicsWorld::Impl::Detach(Collider& c, EndMode mode) {
  if (c.host_) DestroyFixtures(c, 0, mode);
  c.pieces_.clear();
  if (Body* b = c.attached_) {
    auto& list = b->colliders_;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    MarkMass(*b);
  }
  if (StaticHost* h = c.static_) {
    auto& list = h->colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    DropHost(h);
  }
  c.host_ = nullptr;
  c.attached_ = nullptr;
  c.static_ = nullptr;
}

// A collider belongs to the nearest Body on its object or above; without one, to a static body
// of its own object.
void PhysicsWorld::Impl::Resolve(Collider& c) {
  GameObject* obj = c.gameObject();
  Body* body = nullptr;
  for (GameObject* o = obj; o; o = o->parent())
    if (auto it = bodyByObject.find(o); it != bodyByObject.end()) {
      body = it->second;
      break;
    }
  if (body) {
    if (c.attached_ == body && c.host_ && c.host_ == body->b2_) return;
    Detach(c, EndMode::Tentative);
    if (!body->b2_) return;  // waits for its body to enter the world
    c.attached_ = body;
    c.host_ = body->b2_;
    body->colliders_.push_back(&c);
    MarkMass(*body);
  } else {
    if (c.static_ && c.static_->object == obj) return;
    Detach(c, EndMode::Tentative);
    StaticHost* h = HostFor(c);
    if (!h) {
      unresolved.push_back(&c);
      return;
    }
    c.static_ = h;
    c.host_ = h->body;
    h->colliders.push_back(&c);
  }
  c.relativeVersion_ = RelativeVersion(c);
  MarkDirty(c, true);
}

physics::Frame2D PhysicsWorld::Impl::FrameFor(const GameObject& obj, const GameObject& host) const {
  const Transform& t = obj.transform();
  if (&obj == &host) {
    Quat q = t.rotation();
    if (q.x == 0 && q.y == 0) {  // turned about z only: the body frame is the object's, unscaled
      Vec3 s = t.lossyScale();
      return physics::Frame2D{{s.x, 0}, {0, s.y}, {0, 0}};
    }
  }
  Pose2D hostPose = ReadPose(host.transform());
  Vec2 hp = hostPose.position;
  float ha = hostPose.angle * kDeg2Rad;
  float cs = std::cos(ha), sn = std::sin(ha);
  auto inverse = [&](Vec2 v) { return Vec2{cs * v.x + sn * v.y, -sn * v.x + cs * v.y}; };
  Mat4 m = t.localToWorld();
  physics::Frame2D f;
  f.ex = inverse({m.m[0], m.m[1]});
  f.ey = inverse({m.m[4], m.m[5]});
  f.origin = inverse(Vec2{m.m[12], m.m[13]} - hp);
  return f;
}

b2Fixture* PhysicsWorld::Impl::CreateFixture(Collider& c, const ShapePiece& piece) {
  b2FixtureDef fd;
  fd.friction = c.friction_;
  fd.restitution = c.bounciness_;
  fd.isSensor = c.isTrigger_;
  fd.density = 0;  // mass comes from ApplyMass, so adding a shape costs no mass pass
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  switch (piece.kind) {
    case ShapePiece::Kind::Circle: {
      b2CircleShape s;
      s.m_p = ToB2(piece.points[0]);
      s.m_radius = piece.radius;
      fd.shape = &s;
      return c.host_->CreateFixture(&fd);
    }
    case ShapePiece::Kind::Polygon: {
      b2Vec2 v[physics::kMaxPolygonVertices];
      for (int i = 0; i < piece.count; ++i) v[i] = ToB2(piece.points[i]);
      b2PolygonShape s;
      s.Set(v, piece.count);
      fd.shape = &s;
      return c.host_->CreateFixture(&fd);
    }
    case ShapePiece::Kind::Edge: {
      b2EdgeShape s;
      s.SetTwoSided(ToB2(piece.points[0]), ToB2(piece.points[1]));
      fd.shape = &s;
      return c.host_->CreateFixture(&fd);
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::Rebuild(Collider& c) {
  c.dirty_ = false;
  bool full = c.fullRebuild_;
  c.fullRebuild_ = false;
  if (!c.host_) return;
  const GameObject& host = c.attached_ ? *c.attached_->gameObject() : *c.static_->object;
  physics::Frame2D frame = FrameFor(*c.gameObject(), host);
  // Data that only grew (a line drawn on) adds the new pieces without building the old ones.
  size_t had = c.pieces_.size();
  if (!full && had > 0 && c.fixtures_.size() == had && c.lastError_.empty() && frame.IsFinite() &&
      c.AppendGrownPieces(frame, c.pieces_)) {
    c.relativeVersion_ = RelativeVersion(c);
    c.appliedLayer_ = c.gameObject()->layer();
    for (size_t i = had; i < c.pieces_.size(); ++i) c.fixtures_.push_back(CreateFixture(c, c.pieces_[i]));
    c.PiecesBuilt(frame);
    if (c.attached_ && c.pieces_.size() != had) MarkMass(*c.attached_);
    return;
  }
  std::vector<ShapePiece> pieces;
  std::string error;
  bool ok = frame.IsFinite();
  if (!ok) error = "has a transform that is not finite";
  else ok = c.BuildPieces(frame, pieces, error);
  c.relativeVersion_ = RelativeVersion(c);
  if (!ok) {
    if (error != c.lastError_) LogObject(c, "rejected: ", error, "; it takes no part in physics until fixed");
    c.lastError_ = error;
    DestroyFixtures(c, 0, EndMode::Real);
    c.pieces_.clear();
    return;
  }
  c.lastError_.clear();
  size_t keep = 0;
  if (!full)
    while (keep < c.pieces_.size() && keep < pieces.size() && c.pieces_[keep] == pieces[keep]) ++keep;
  DestroyFixtures(c, keep, EndMode::Tentative);
  c.appliedLayer_ = c.gameObject()->layer();
  c.fixtures_.reserve(pieces.size());
  for (size_t i = keep; i < pieces.size(); ++i) c.fixtures_.push_back(CreateFixture(c, pieces[i]));
  c.pieces_ = std::move(pieces);
  c.PiecesBuilt(frame);
  if (c.attached_) MarkMass(*c.attached_);
}

// The explicit mass, with centre and inertia from the shapes' areas (each shape counts as
// uniform density). Shapes without area (thin edges only) get a rod-like inertia from their
// bounds so that the body still turns.
void PhysicsWorld::Impl::ApplyMass(Body& b) {
  b.massDirty_ = false;
  if (!b.b2_ || b.type_ != BodyType::Dynamic) return;
  float area = 0, inertia = 0;
  b2Vec2 weighted(0, 0);
  b2AABB bounds;
  bool any = false;
  b2Transform identity;
  identity.SetIdentity();
  for (b2Fixture* f = b.b2_->GetFixtureList(); f; f = f->GetNext()) {
    b2MassData md;
    f->GetShape()->ComputeMass(&md, 1.0f);
    area += md.mass;
    weighted += md.mass * md.center;
    inertia += md.I;
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, identity, 0);
    if (any) bounds.Combine(box);
    else bounds = box;
    any = true;
  }
  b2MassData out;
  out.mass = b.mass_;
  out.center.SetZero();
  float central = 0;
  if (area > 0) {
    out.center = (1.0f / area) * weighted;
    central = (inertia - area * b2Dot(out.center, out.center)) * (b.mass_ / area);
  } else if (any) {
    out.center = bounds.GetCenter();
    b2Vec2 e = bounds.upperBound - bounds.lowerBound;
    central = b.mass_ * (e.x * e.x + e.y * e.y) / 12.0f;
  }
  out.I = 0;
  if (central > 0) {
    float offset = b.mass_ * b2Dot(out.center, out.center);
    central = std::max(central, 1e-4f * offset);  // keeps the engine's I - m c.c strictly positive
    out.I = central + offset;
    if (!(out.I - out.mass * b2Dot(out.center, out.center) > 0.0f)) out.I = 0;
  }
  b.b2_->SetMassData(&out);
}

void PhysicsWorld::Impl::TryBuild(Joint& j) {
  auto fail = [&j](const std::string& why) {
    if (why != j.lastError_) LogObject(j, why);
    j.lastError_ = why;
  };
  auto own = bodyByObject.find(j.gameObject());
  if (own == bodyByObject.end()) return fail("has no Body on its object; the joint waits for one");
  Body* body = own->second;
  if (!body->b2_) return;
  Body* other = j.connectedBody_.get();
  if (!other && j.hadConnected_) return;  // its connected body is gone: stays off rather than pin to the world
  b2Body* connected = anchorBody;
  if (other) {
    if (other->world_ == nullptr || !other->b2_) return;  // waits until it is in the world
    connected = other->b2_;
  }
  if (connected == body->b2_) return fail("connects its body to itself; the joint is off");
  Joint::BuildContext ctx;
  ctx.world = &world;
  ctx.own = body->b2_;
  ctx.connected = connected;
  ctx.ownTransform = &j.transform();
  ctx.connectedTransform = other ? &other->transform() : nullptr;
  ctx.worldAnchor = j.transform().TransformPoint(Vec3{j.anchor_, 0}).xy();
  if (!math::IsFinite(ctx.worldAnchor) || !math::IsFinite(j.connectedAnchor_))
    return fail("has an anchor that is not finite; the joint is off");
  std::string error;
  b2Joint* made = j.Build(ctx, error);
  if (!made) return fail(error + "; the joint is off");
  made->GetUserData().pointer = reinterpret_cast<uintptr_t>(&j);
  j.b2_ = made;
  j.lastError_.clear();
}

// Returns the number of bodies with another Body above them. Depths change only with the
// hierarchy, so they are looked at again only after a body came or went or a parent changed.
int PhysicsWorld::Impl::UpdateOrder() {
  unsigned hierarchy = scene ? scene->hierarchyChanges() : 0;
  if (!orderDirty && hierarchy == seenHierarchy) return nestedBodies;
  seenHierarchy = hierarchy;
  bool sorted = !orderDirty;
  nestedBodies = 0;
  for (Body* b : bodies) {
    int d = Depth(b->gameObject());
    if (d != b->depth_) sorted = false;
    b->depth_ = d;
    for (const GameObject* o = b->gameObject()->parent(); o; o = o->parent())
      if (bodyByObject.count(o)) {
        ++nestedBodies;
        break;
      }
  }
  if (!sorted) {
    order = bodies;
    std::sort(order.begin(), order.end(), [](Body* x, Body* y) {
      return x->depth_ != y->depth_ ? x->depth_ < y->depth_ : x->serial_ < y->serial_;
    });
  }
  orderDirty = false;
  return nestedBodies;
}

// ---------------------------------------------------------------------------------------------
// Registration (called by the components)

void PhysicsWorld::AddBody(Body& b) {
  Impl& w = *impl_;
  if (w.world.IsLocked()) {
    Ref<Body> ref(&b);
    w.deferred.push_back([this, ref] {
      if (Body* x = ref.get(); x && x->IsActiveAndEnabled() && !x->world_) AddBody(*x);
    });
    return;
  }
  if (w.bodyByObject.count(b.gameObject())) {
    LogObject(b, "is a second Body on its object; only the first takes part in physics");
    return;
  }
  b.world_ = this;
  b.index_ = w.bodies.size();
  b.serial_ = w.nextSerial++;
  w.bodies.push_back(&b);
  w.bodyByObject[b.gameObject()] = &b;
  w.orderDirty = true;
  w.attachmentsDirty = true;
  w.bodiesPending = true;
  w.Follow(b);
}

void PhysicsWorld::RemoveBody(Body& b) {
  Impl& w = *impl_;
  if (b.world_ != this) return;
  if (b2Body* engine = b.b2_) {
    b.velocity_ = FromB2(engine->GetLinearVelocity());
    b.angularVelocity_ = engine->GetAngularVelocity() * kRad2Deg;
    b.b2_ = nullptr;
    if (w.world.IsLocked()) {
      // Game code never runs inside the step; should it ever, the engine body goes afterwards
      // and nothing of it points back at components.
      for (b2Fixture* f = engine->GetFixtureList(); f; f = f->GetNext()) f->GetUserData().pointer = 0;
      for (b2JointEdge* je = engine->GetJointList(); je; je = je->next) {
        if (auto* j = reinterpret_cast<Joint*>(je->joint->GetUserData().pointer)) j->b2_ = nullptr;
        je->joint->GetUserData().pointer = 0;
        w.jointsPending = true;
      }
      engine->GetUserData().pointer = 0;
      w.deferred.push_back([&w, engine] { w.world.DestroyBody(engine); });
    } else {
      Impl::EndScope scope(w, EndMode::Real);
      w.world.DestroyBody(engine);  // ends its contacts (events queued) and its joints
    }
  }
  for (Collider* c : b.colliders_) {
    c->fixtures_.clear();
    c->pieces_.clear();
    c->host_ = nullptr;
    c->attached_ = nullptr;
    w.MarkDirty(*c, true);
  }
  b.colliders_.clear();
  Body* last = w.bodies.back();
  w.bodies[b.index_] = last;
  last->index_ = b.index_;
  w.bodies.pop_back();
  w.bodyByObject.erase(b.gameObject());
  w.orderDirty = true;
  w.attachmentsDirty = true;
  b.world_ = nullptr;
  // The other parties hear of the ended contacts now, while every object involved still exists.
  w.DeliverIfIdle();
}

void PhysicsWorld::AddCollider(Collider& c) {
  Impl& w = *impl_;
  if (w.world.IsLocked()) {
    Ref<Collider> ref(&c);
    w.deferred.push_back([this, ref] {
      if (Collider* x = ref.get(); x && x->IsActiveAndEnabled() && !x->world_) AddCollider(*x);
    });
    return;
  }
  c.world_ = this;
  w.Follow(c);
  c.index_ = w.colliders.size();
  c.id_ = w.nextColliderId++;
  c.appliedLayer_ = c.gameObject()->layer();
  w.colliders.push_back(&c);
  ColliderGroup*& group = w.groupByObject[c.gameObject()];
  if (!group) {
    auto made = std::make_unique<ColliderGroup>();
    made->object = c.gameObject();
    made->index = w.groups.size();
    group = made.get();
    w.groups.push_back(std::move(made));
  }
  c.group_ = group;
  c.groupIndex_ = group->colliders.size();
  group->colliders.push_back(&c);
  w.unresolved.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  Impl& w = *impl_;
  if (c.world_ != this) return;
  if (w.world.IsLocked()) {
    for (b2Fixture* f : c.fixtures_) {
      f->GetUserData().pointer = 0;
      b2Body* host = c.host_;
      w.deferred.push_back([host, f] { host->DestroyFixture(f); });
    }
    c.fixtures_.clear();
  }
  w.Detach(c, EndMode::Real);
  w.EndPairsOf(&c);
  Collider* last = w.colliders.back();
  w.colliders[c.index_] = last;
  last->index_ = c.index_;
  w.colliders.pop_back();
  if (ColliderGroup* g = c.group_) {
    Collider* tail = g->colliders.back();
    g->colliders[c.groupIndex_] = tail;
    tail->groupIndex_ = c.groupIndex_;
    g->colliders.pop_back();
    c.group_ = nullptr;
    if (g->colliders.empty()) {
      size_t at = g->index;
      w.groupByObject.erase(g->object);
      w.groups[at] = std::move(w.groups.back());
      w.groups[at]->index = at;
      w.groups.pop_back();
    }
  }
  std::erase(w.unresolved, &c);
  if (c.dirty_) std::erase(w.dirty, &c);
  c.dirty_ = false;
  c.world_ = nullptr;
  w.DeliverIfIdle();
}

void PhysicsWorld::AddJoint(Joint& j) {
  Impl& w = *impl_;
  j.world_ = this;
  j.index_ = w.joints.size();
  w.joints.push_back(&j);
  w.jointsPending = true;
  w.Follow(j);
}

void PhysicsWorld::RemoveJoint(Joint& j) {
  Impl& w = *impl_;
  if (j.world_ != this) return;
  if (b2Joint* engine = j.b2_) {
    j.b2_ = nullptr;
    engine->GetUserData().pointer = 0;
    if (w.world.IsLocked()) w.deferred.push_back([&w, engine] { w.world.DestroyJoint(engine); });
    else w.world.DestroyJoint(engine);
  }
  Joint* last = w.joints.back();
  w.joints[j.index_] = last;
  last->index_ = j.index_;
  w.joints.pop_back();
  j.world_ = nullptr;
}

void PhysicsWorld::JointChanged(Joint& j) {
  Impl& w = *impl_;
  if (b2Joint* engine = j.b2_) {
    if (w.world.IsLocked()) {
      Ref<Joint> ref(&j);
      w.deferred.push_back([this, ref] { if (Joint* x = ref.get()) JointChanged(*x); });
      return;
    }
    j.b2_ = nullptr;
    engine->GetUserData().pointer = 0;
    w.world.DestroyJoint(engine);
    w.jointsPending = true;
  }
}

void PhysicsWorld::ColliderChanged(Collider& c, bool full) {
  Impl& w = *impl_;
  if (full && c.host_ && !w.world.IsLocked()) {
    // A trigger becoming solid (or back) ends its contacts now; new ones begin after the step.
    w.DestroyFixtures(c, 0, EndMode::Real);
    c.pieces_.clear();
    w.DeliverIfIdle();
  }
  w.MarkDirty(c, full);
}

void PhysicsWorld::ColliderMaterialChanged(Collider& c) {
  for (b2Fixture* f : c.fixtures_) {
    f->SetFriction(c.friction_);
    f->SetRestitution(c.bounciness_);
  }
  if (!c.host_) return;
  // Existing contacts mixed the old values when they began.
  for (b2ContactEdge* ce = c.host_->GetContactList(); ce; ce = ce->next) {
    b2Contact* k = ce->contact;
    if (ColliderOf(k->GetFixtureA()) == &c || ColliderOf(k->GetFixtureB()) == &c) {
      k->ResetFriction();
      k->ResetRestitution();
    }
  }
}

void PhysicsWorld::ApplyBodyType(Body& b) {
  Impl& w = *impl_;
  if (!b.b2_) return;
  if (w.world.IsLocked()) {
    Ref<Body> ref(&b);
    w.deferred.push_back([this, ref] { if (Body* x = ref.get()) ApplyBodyType(*x); });
    return;
  }
  b2BodyType type = b.type_ == BodyType::Dynamic ? b2_dynamicBody : b.type_ == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
  {
    // The engine drops the body's contacts on a type change; those still touching after the
    // next step carry on without an end and a new begin.
    Impl::EndScope scope(w, EndMode::Tentative);
    b.b2_->SetType(type);
  }
  w.MarkMass(b);
  b.interpFrom_ = b.interpTo_ = FromB2(b.b2_->GetPosition());
  b.interpFromAngle_ = b.interpToAngle_ = b.b2_->GetAngle() * kRad2Deg;
}

void PhysicsWorld::ApplySimulated(Body& b) {
  Impl& w = *impl_;
  if (!b.b2_) return;
  if (w.world.IsLocked()) {
    Ref<Body> ref(&b);
    w.deferred.push_back([this, ref] { if (Body* x = ref.get()) ApplySimulated(*x); });
    return;
  }
  {
    Impl::EndScope scope(w, EndMode::Real);
    b.b2_->SetEnabled(b.simulated_);
  }
  b.interpFrom_ = b.interpTo_ = FromB2(b.b2_->GetPosition());
  b.interpFromAngle_ = b.interpToAngle_ = b.b2_->GetAngle() * kRad2Deg;
  w.DeliverIfIdle();
}

void PhysicsWorld::ApplyBodyProperties(Body& b) {
  Impl& w = *impl_;
  if (!b.b2_) return;
  if (w.world.IsLocked()) {
    Ref<Body> ref(&b);
    w.deferred.push_back([this, ref] { if (Body* x = ref.get()) ApplyBodyProperties(*x); });
    return;
  }
  b2Body* e = b.b2_;
  e->SetGravityScale(b.gravityScale_);
  e->SetLinearDamping(b.linearDrag_);
  e->SetAngularDamping(b.angularDrag_);
  e->SetBullet(b.continuous_);
  bool fixed = HasConstraint(b.constraints(), Constraints::FreezeRotation);
  if (e->IsFixedRotation() != fixed) {
    e->SetFixedRotation(fixed);  // recomputes the engine's mass: ours goes back on before the step
    w.MarkMass(b);
  }
}

void PhysicsWorld::MassChanged(Body& b) { impl_->MarkMass(b); }

void PhysicsWorld::TeleportBody(Body& b) {
  Impl& w = *impl_;
  if (!b.b2_ || w.world.IsLocked()) return;  // the next sync notices the moved object
  w.CheckMoved(b);
}

// ---------------------------------------------------------------------------------------------
// Sync, step and queries

void PhysicsWorld::Sync() {
  Impl& w = *impl_;
  if (w.world.IsLocked()) return;
  w.RunDeferred();
  bool structural = w.bodiesPending || w.attachmentsDirty || !w.unresolved.empty();
  if (w.bodiesPending) {
    w.bodiesPending = false;
    for (size_t i = 0; i < w.bodies.size(); ++i)
      if (!w.bodies[i]->b2_) {
        w.CreateEngineBody(*w.bodies[i]);
        if (!w.bodies[i]->b2_) w.bodiesPending = true;  // not finite yet: tried again next time
      }
  }
  // Moves by code, scale and layer changes: none when no object of the scene changed.
  bool look = structural || !w.lookedOnce || !w.scene || w.scene->objectChanges() != w.seenChanges;
  if (look) {
    for (Body* b : w.bodies)
      if (b->b2_) w.CheckMoved(*b);
    for (auto& h : w.statics) w.CheckMoved(*h);
  }

  if (w.attachmentsDirty) {
    w.attachmentsDirty = false;
    w.unresolved.clear();
    for (size_t i = 0; i < w.colliders.size(); ++i) w.Resolve(*w.colliders[i]);
  } else if (!w.unresolved.empty()) {
    auto list = std::move(w.unresolved);
    w.unresolved.clear();
    for (Collider* c : list)
      if (c->world_ == this) w.Resolve(*c);
  }

  // Layer changes and moves below the body: an object whose layer and transform are as at the
  // last look has nothing new for its colliders.
  if (look) {
    for (auto& group : w.groups) {
      ColliderGroup& g = *group;
      int layer = g.object->layer();
      unsigned version = g.object->transform().version();
      if (layer == g.layer && version == g.version) continue;
      g.layer = layer;
      g.version = version;
      for (Collider* c : g.colliders) {
        if (!c->host_) continue;
        if (layer != c->appliedLayer_) {
          c->appliedLayer_ = layer;
          for (b2Fixture* f : c->fixtures_) f->Refilter();
        }
        if (c->attached_ && c->attached_->gameObject() != c->gameObject() && w.RelativeVersion(*c) != c->relativeVersion_)
          w.MarkDirty(*c, false);
      }
    }
  }
  if (!w.dirty.empty()) {
    auto list = std::move(w.dirty);
    w.dirty.clear();
    for (Collider* c : list)
      if (c->world_ == this && c->dirty_) w.Rebuild(*c);
  }
  if (w.massPending) {
    w.massPending = false;
    for (Body* b : w.bodies)
      if (b->massDirty_) w.ApplyMass(*b);
  }
  if (w.jointsPending) {
    w.jointsPending = false;
    for (size_t i = 0; i < w.joints.size(); ++i)
      if (!w.joints[i]->b2_) {
        w.TryBuild(*w.joints[i]);
        if (!w.joints[i]->b2_) w.jointsPending = true;  // waits for a body, or logged as broken
      }
  }
  w.FindNewContacts();
  w.lookedOnce = true;
  if (w.scene) w.seenChanges = w.scene->objectChanges();
}

void PhysicsWorld::FixedStep(Scene&, float dt) {
  Impl& w = *impl_;
  if (!(dt > 0) || !Finite(dt)) return;
  Sync();
  ++w.stepIndex;

  // Only bodies that can move in the step are prepared: awake ones, pushed ones, and for one more
  // step those that just fell asleep. A body asleep now moves only if an awake one wakes it in the
  // step; its pose before the step is then the one kept after the last step it took part in.
  bool anyStepping = false;
  for (Body* b : w.bodies) {
    b->moved_ = false;
    b2Body* e = b->b2_;
    if (!e) {
      b->pendingForce_ = {};
      continue;
    }
    bool pushed = !(b->pendingForce_ == Vec2{});
    bool awake = e->IsAwake();
    b->stepping_ = awake || pushed || b->trailing_;
    b->trailing_ = awake || pushed;
    if (!b->stepping_) continue;
    anyStepping = true;
    if (pushed && b->type_ == BodyType::Dynamic && b->simulated_) e->ApplyForceToCenter(ToB2(b->pendingForce_), true);
    b->pendingForce_ = {};
    int freeze = b->constraints_ & int(Constraints::FreezePosition);
    if (freeze && b->type_ != BodyType::Static) {
      b2Vec2 v = e->GetLinearVelocity();
      if (freeze & int(Constraints::FreezePositionX)) v.x = 0;
      if (freeze & int(Constraints::FreezePositionY)) v.y = 0;
      e->SetLinearVelocity(v);
    }
    // The engine's fixed rotation only drops the inertia; a velocity set by code would still turn it.
    if (HasConstraint(b->constraints(), Constraints::FreezeRotation) && e->GetAngularVelocity() != 0) e->SetAngularVelocity(0);
    b->prePosition_ = FromB2(e->GetPosition());
    b->preAngle_ = e->GetAngle();
  }

  w.world.Step(dt, w.velocityIterations, w.positionIterations);
  bool deferred = !w.deferred.empty();
  w.RunDeferred();

  // With no body awake before the step none can be awake after it.
  w.moved.clear();
  if (anyStepping || deferred) {
    for (Body* b : w.bodies) {
      b2Body* e = b->b2_;
      if (!e || b->type_ == BodyType::Static) continue;
      bool awake = e->IsAwake();
      if (!b->stepping_ && !awake) continue;
      b->trailing_ = b->trailing_ || awake;
      b2Vec2 p = e->GetPosition();
      float a = e->GetAngle();
      b2Vec2 v = e->GetLinearVelocity();
      if (!p.IsValid() || !Finite(a) || !v.IsValid() || !Finite(e->GetAngularVelocity())) {
        LogObject(*b, "left the range of numbers in a step; put back where it was, at rest");
        p = ToB2(b->prePosition_);
        a = b->preAngle_;
        e->SetTransform(p, a);
        e->SetLinearVelocity(b2Vec2(0, 0));
        e->SetAngularVelocity(0);
      }
      int freeze = b->constraints_ & int(Constraints::FreezePosition);
      if (freeze) {
        bool fix = false;
        if ((freeze & int(Constraints::FreezePositionX)) && p.x != b->prePosition_.x) { p.x = b->prePosition_.x; fix = true; }
        if ((freeze & int(Constraints::FreezePositionY)) && p.y != b->prePosition_.y) { p.y = b->prePosition_.y; fix = true; }
        if (fix) e->SetTransform(p, a);
        b2Vec2 vel = e->GetLinearVelocity();
        if (freeze & int(Constraints::FreezePositionX)) vel.x = 0;
        if (freeze & int(Constraints::FreezePositionY)) vel.y = 0;
        e->SetLinearVelocity(vel);
      }
      b->moved_ = !(FromB2(p) == b->prePosition_) || a != b->preAngle_;
      if (b->type_ == BodyType::Dynamic && b->simulated_) {
        b->interpFrom_ = b->prePosition_;
        b->interpFromAngle_ = b->preAngle_ * kRad2Deg;
      } else {
        b->interpFrom_ = FromB2(p);
        b->interpFromAngle_ = a * kRad2Deg;
      }
      b->interpTo_ = FromB2(p);
      b->interpToAngle_ = a * kRad2Deg;
      b->prePosition_ = FromB2(p);
      b->preAngle_ = a;
      if (b->moved_) w.moved.push_back(b);
    }
  }

  // Parents first, so that when a body is reached its object's parents are final. Since the
  // last sync only these writes have changed transforms, so with no Body below another only
  // the moved ones have anything to write.
  auto write = [](Body& b, const Transform& t, Transform::ParentFrame& frame) {  // a simulated body's own pose is the last word on its object
    Vec2 p = FromB2(b.b2_->GetPosition());
    float degrees = b.b2_->GetAngle() * kRad2Deg;
    b.transform().SetPositionAndRotation2D(p, b.ObjectAngle(degrees), frame);
    b.syncedPosition_ = p;
    b.syncedAngle_ = degrees;
    b.syncedVersion_ = t.version();
  };
  if (w.UpdateOrder() == 0) {
    Transform::ParentFrame frame;  // the parents of bodies are no bodies' objects: they stay put
    for (Body* b : w.moved) write(*b, b->transform(), frame);
  } else {
    for (Body* b : w.order) {
      if (!b->b2_) continue;
      const Transform& t = b->transform();
      bool carried = !b->moved_ && t.version() != b->syncedVersion_;
      if (carried && !(b->type_ == BodyType::Dynamic && b->simulated_)) {
        w.CheckMoved(*b);  // kinematic, static or off: it goes where its object was carried
        continue;
      }
      Transform::ParentFrame frame;
      if (b->moved_ || carried) write(*b, t, frame);
    }
  }
  if (w.scene) w.seenChanges = w.scene->objectChanges();

  w.ResolveTentative();
  w.QueueStays();
  w.DeliverIfIdle();
}

namespace {

struct OverlapQuery final : b2QueryCallback {
  b2CircleShape circle;
  b2Transform identity;
  LayerMask mask = 0;
  bool firstOnly = false;
  std::vector<Collider*> found;

  bool ReportFixture(b2Fixture* f) override {
    Collider* c = ColliderOf(f);
    if (!c || !(mask & Layers::Bit(c->gameObject()->layer()))) return true;
    if (std::find(found.begin(), found.end(), c) != found.end()) return true;
    if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) return true;
    found.push_back(c);
    return !firstOnly;
  }
};

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapCircle(Vec2 centre, float radius, LayerMask mask) {
  if (!math::IsFinite(centre) || !Finite(radius) || radius < 0) {
    Log::Error("physics", "circle overlap at ", centre, " with radius ", radius, " ignored: not a valid circle");
    return {};
  }
  Sync();
  OverlapQuery q;
  q.circle.m_p = ToB2(centre);
  q.circle.m_radius = radius;
  q.identity.SetIdentity();
  q.mask = mask;
  b2AABB box;
  box.lowerBound = ToB2(centre - Vec2{radius, radius});
  box.upperBound = ToB2(centre + Vec2{radius, radius});
  impl_->world.QueryAABB(&q, box);
  return std::move(q.found);
}

bool PhysicsWorld::OverlapCircleAny(Vec2 centre, float radius, LayerMask mask) {
  if (!math::IsFinite(centre) || !Finite(radius) || radius < 0) {
    Log::Error("physics", "circle overlap at ", centre, " with radius ", radius, " ignored: not a valid circle");
    return false;
  }
  Sync();
  OverlapQuery q;
  q.circle.m_p = ToB2(centre);
  q.circle.m_radius = radius;
  q.identity.SetIdentity();
  q.mask = mask;
  q.firstOnly = true;
  b2AABB box;
  box.lowerBound = ToB2(centre - Vec2{radius, radius});
  box.upperBound = ToB2(centre + Vec2{radius, radius});
  impl_->world.QueryAABB(&q, box);
  return !q.found.empty();
}

std::vector<Collider*> PhysicsWorld::OverlapCircleHeld(Vec2 centre, float radius, LayerMask mask) {
  if (!math::IsFinite(centre) || !Finite(radius) || radius < 0) {
    Log::Error("physics", "circle overlap at ", centre, " with radius ", radius, " ignored: not a valid circle");
    return {};
  }
  Sync();
  b2CircleShape circle;
  circle.m_p = ToB2(centre);
  circle.m_radius = radius;
  b2Transform identity;
  identity.SetIdentity();
  // Switched-off bodies have no broad-phase proxies, so each one is tested by hand; a level holds
  // few of them.
  std::vector<Collider*> found;
  for (Body* b : impl_->bodies) {
    if (!b->b2_ || b->b2_->IsEnabled()) continue;
    for (b2Fixture* f = b->b2_->GetFixtureList(); f; f = f->GetNext()) {
      Collider* c = ColliderOf(f);
      if (!c || !(mask & Layers::Bit(c->gameObject()->layer()))) continue;
      if (std::find(found.begin(), found.end(), c) != found.end()) continue;
      if (b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, b->b2_->GetTransform())) found.push_back(c);
    }
  }
  return found;
}

bool PhysicsWorld::ShapeBounds(const Collider& collider, Vec2& min, Vec2& max) {
  Sync();
  bool any = false;
  for (b2Fixture* f : collider.fixtures_) {
    const b2Shape* shape = f->GetShape();
    for (int child = 0; child < shape->GetChildCount(); ++child) {
      b2AABB box;
      shape->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
      const Vec2 lo = FromB2(box.lowerBound), hi = FromB2(box.upperBound);
      min = any ? Vec2{std::min(min.x, lo.x), std::min(min.y, lo.y)} : lo;
      max = any ? Vec2{std::max(max.x, hi.x), std::max(max.y, hi.y)} : hi;
      any = true;
    }
  }
  return any;
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
  const Impl& w = *impl_;
  Stats s;
  s.bodies = int(w.bodies.size());
  for (Body* b : w.bodies)
    if (b->b2_ && b->b2_->IsAwake() && b->b2_->IsEnabled()) ++s.awakeBodies;
  s.colliders = int(w.colliders.size());
  for (Collider* c : w.colliders) s.shapes += int(c->fixtures_.size());
  for (Joint* j : w.joints)
    if (j->b2_) ++s.joints;
  for (auto& [k, p] : w.pairs)
    if (p.count > 0) ++s.touchingPairs;
  s.contactBegins = w.contactBegins;
  s.engineContacts = w.world.GetContactCount();
  s.lastEngineStepMs = w.world.GetProfile().step;
  return s;
}

}  // namespace ink
