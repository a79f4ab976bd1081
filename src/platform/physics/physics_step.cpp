// Bringing the engine up to date with the scene, the fixed step in its stages, and queries.
#include "platform/physics/physics_world_impl.h"

namespace ink {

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
        if (c->attached_ && c->attached_->gameObject() != c->gameObject() &&
            w.RelativeVersion(*c) != c->relativeVersion_)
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

// Stage 1, before the engine step: forces and position freezes applied, poses kept. Only bodies
// that can move in the step are prepared: awake ones, pushed ones, and for one more step those
// that just fell asleep. A body asleep now moves only if an awake one wakes it in the step; its
// pose before the step is then the one kept after the last step it took part in. True when any
// body takes part.
bool PhysicsWorld::Impl::PrepareBodies() {
  bool anyStepping = false;
  for (Body* b : bodies) {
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
    if (pushed && b->type_ == BodyType::Dynamic && b->simulated_)
      e->ApplyForceToCenter(ToB2(b->pendingForce_), true);
    b->pendingForce_ = {};
    int freeze = b->constraints_ & int(Constraints::FreezePosition);
    if (freeze && b->type_ != BodyType::Static) {
      b2Vec2 v = e->GetLinearVelocity();
      if (freeze & int(Constraints::FreezePositionX)) v.x = 0;
      if (freeze & int(Constraints::FreezePositionY)) v.y = 0;
      e->SetLinearVelocity(v);
    }
    // The engine's fixed rotation only drops the inertia; a velocity set by code would still turn it.
    if (HasConstraint(b->constraints(), Constraints::FreezeRotation) && e->GetAngularVelocity() != 0)
      e->SetAngularVelocity(0);
    b->prePosition_ = FromB2(e->GetPosition());
    b->preAngle_ = e->GetAngle();
  }
  return anyStepping;
}

// Stage 2, after the engine step: the poses of the bodies that took part (or were woken in it)
// are read back, checked against the freezes and kept for drawing. With no body awake before
// the step none can be awake after it.
void PhysicsWorld::Impl::ReadBack(bool anyStepping) {
  moved.clear();
  if (!anyStepping) return;
  for (Body* b : bodies) {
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
      if ((freeze & int(Constraints::FreezePositionX)) && p.x != b->prePosition_.x) {
        p.x = b->prePosition_.x;
        fix = true;
      }
      if ((freeze & int(Constraints::FreezePositionY)) && p.y != b->prePosition_.y) {
        p.y = b->prePosition_.y;
        fix = true;
      }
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
    if (b->moved_) moved.push_back(b);
  }
}

// Stage 3, the poses written to the objects, parents first, so that when a body is reached its
// object's parents are final. Since the last sync only these writes have changed transforms, so
// with no Body below another only the moved ones have anything to write.
void PhysicsWorld::Impl::WriteBack() {
  // A simulated body's own pose is the last word on its object.
  auto write = [](Body& b, const Transform& t, Transform::ParentFrame& frame) {
    Vec2 p = FromB2(b.b2_->GetPosition());
    float degrees = b.b2_->GetAngle() * kRad2Deg;
    b.transform().SetPositionAndRotation2D(p, b.ObjectAngle(degrees), frame);
    b.syncedPosition_ = p;
    b.syncedAngle_ = degrees;
    b.syncedVersion_ = t.version();
  };
  if (UpdateOrder() == 0) {
    Transform::ParentFrame frame;  // the parents of bodies are no bodies' objects: they stay put
    for (Body* b : moved) write(*b, b->transform(), frame);
  } else {
    for (Body* b : order) {
      if (!b->b2_) continue;
      const Transform& t = b->transform();
      bool carried = !b->moved_ && t.version() != b->syncedVersion_;
      if (carried && !(b->type_ == BodyType::Dynamic && b->simulated_)) {
        CheckMoved(*b);  // kinematic, static or off: it goes where its object was carried
        continue;
      }
      Transform::ParentFrame frame;
      if (b->moved_ || carried) write(*b, t, frame);
    }
  }
  if (scene) seenChanges = scene->objectChanges();
}

void PhysicsWorld::FixedStep(Scene&, float dt) {
  Impl& w = *impl_;
  if (!(dt > 0) || !Finite(dt)) return;
  Sync();
  ++w.stepIndex;
  bool anyStepping = w.PrepareBodies();
  w.stepDt = dt;
  w.world.Step(dt, w.velocityIterations, w.positionIterations);
  // Contacts switched off for the sweep collide again; the engine only re-enables those of
  // awake bodies, and a woken body would otherwise miss its support for a step.
  for (b2Body* e : w.sweepOff)
    for (b2ContactEdge* ce = e->GetContactList(); ce; ce = ce->next) ce->contact->SetEnabled(true);
  w.sweepOff.clear();
  bool deferred = !w.deferred.empty();
  w.RunDeferred();
  w.ReadBack(anyStepping || deferred);
  w.WriteBack();
  // Stage 4, the events the step produced: pairs left waiting on a rebuild, stays, delivery.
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

  // A bounds query, then the exact test per shape in ReportFixture.
  void Run(b2World& world, Vec2 centre, float radius) {
    circle.m_p = ToB2(centre);
    circle.m_radius = radius;
    identity.SetIdentity();
    b2AABB box;
    box.lowerBound = ToB2(centre - Vec2{radius, radius});
    box.upperBound = ToB2(centre + Vec2{radius, radius});
    world.QueryAABB(this, box);
  }
};

bool ValidCircle(Vec2 centre, float radius) {
  if (math::IsFinite(centre) && Finite(radius) && radius >= 0) return true;
  Log::Error("physics", "circle overlap at ", centre, " with radius ", radius,
             " ignored: not a valid circle");
  return false;
}

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapCircle(Vec2 centre, float radius, LayerMask mask) {
  if (!ValidCircle(centre, radius)) return {};
  Sync();
  OverlapQuery q;
  q.mask = mask;
  q.Run(impl_->world, centre, radius);
  return std::move(q.found);
}

bool PhysicsWorld::OverlapCircleAny(Vec2 centre, float radius, LayerMask mask) {
  if (!ValidCircle(centre, radius)) return false;
  Sync();
  OverlapQuery q;
  q.mask = mask;
  q.firstOnly = true;
  q.Run(impl_->world, centre, radius);
  return !q.found.empty();
}

std::vector<Collider*> PhysicsWorld::OverlapCircleHeld(Vec2 centre, float radius, LayerMask mask) {
  if (!ValidCircle(centre, radius)) return {};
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

}  // namespace ink
