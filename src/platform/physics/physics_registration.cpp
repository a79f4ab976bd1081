// Components coming, going and changing: what is done at once and what waits for the next sync.
#include "platform/physics/physics_world_impl.h"

namespace ink {

// Takes bodies, colliders and joints into and out of the lists in Impl, and carries their later
// changes over to the engine. Adding only registers them: the engine objects are made in the next
// Sync, steered by the pending and dirty marks set here. Removing a body or collider takes effect
// at once and queues the ends of its contacts, which go out as the last step. While the engine is
// locked in its step that work waits, in deferred or for the next Sync. Entries keep their own
// index, so removal needs no search.
void PhysicsWorld::AddBody(Body& b) {
  Impl& w = *impl_;
  if (w.world.IsLocked()) {
    Ref<Body> ref(&b);
    // By the time the queue runs the body may be gone, switched off or already registered, so the
    // lambda holds a Ref and tests all three.
    w.deferred.push_back([this, ref] {
      if (Body* x = ref.get(); x && x->IsActiveAndEnabled() && !x->world_) AddBody(*x);
    });
    return;
  }
  // The refused body keeps a null world_, so a later RemoveBody returns at once and never uses its
  // index_.
  if (w.bodyByObject.count(b.gameObject())) {
    LogObject(b, "is a second Body on its object; only the first takes part in physics");
    return;
  }
  b.world_ = this;
  b.index_ = w.bodies.size();
  // Unlike index_, which changes when another body is removed, the serial stays with the body and
  // grows with each registration.
  b.serial_ = w.nextSerial++;
  w.bodies.push_back(&b);
  w.bodyByObject[b.gameObject()] = &b;
  w.orderDirty = true;
  // Colliders registered earlier may belong to this body, so the next Sync resolves all of them
  // again, not just the new ones.
  w.attachmentsDirty = true;
  w.bodiesPending = true;
  w.Follow(b);
}

void PhysicsWorld::RemoveBody(Body& b) {
  Impl& w = *impl_;
  if (b.world_ != this) return;
  if (b2Body* engine = b.b2_) {
    // Read back before the engine body goes, so the component still holds its motion, with the
    // spin in degrees.
    b.velocity_ = FromB2(engine->GetLinearVelocity());
    b.angularVelocity_ = engine->GetAngularVelocity() * kRad2Deg;
    b.b2_ = nullptr;
    if (w.world.IsLocked()) {
      // Game code never runs inside the step; should it ever, the engine body goes afterwards
      // and nothing of it points back at components.
      for (b2Fixture* f = engine->GetFixtureList(); f; f = f->GetNext()) f->GetUserData().pointer = 0;
      // The joints die with the body later, so both directions are cut now: no Joint keeps a dying
      // handle, and the engine joint no longer leads to a component.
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
  // The fixtures belong to the engine body and go with it, so the handles are dropped here. The
  // colliders stay registered and are marked for a full rebuild on whatever the next Sync finds
  // for them.
  for (Collider* c : b.colliders_) {
    c->fixtures_.clear();
    c->pieces_.clear();
    c->host_ = nullptr;
    c->attached_ = nullptr;
    w.MarkDirty(*c, true);
  }
  b.colliders_.clear();
  // The last body fills the gap: removing index 1 of 4 moves the body at 3 to 1. Removing the last
  // one just assigns it to itself.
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
  // Sync compares against this value, so fixtures are refiltered only after a later layer change.
  c.appliedLayer_ = c.gameObject()->layer();
  w.colliders.push_back(&c);
  // A reference into the map, so setting group below also fills the map entry.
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
    // Fixtures can't be destroyed during the step. They lose their link to the collider now and
    // are destroyed when the queue runs.
    for (b2Fixture* f : c.fixtures_) {
      f->GetUserData().pointer = 0;
      b2Body* host = c.host_;
      w.deferred.push_back([host, f] { host->DestroyFixture(f); });
    }
    c.fixtures_.clear();
  }
  // Detach comes first, then EndPairsOf ends what is still in the pair table, such as pairs kept
  // through a rebuild.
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
      // Copied out first, because filling the slot frees the group g points to, unless it is the
      // last one.
      size_t at = g->index;
      w.groupByObject.erase(g->object);
      w.groups[at] = std::move(w.groups.back());
      w.groups[at]->index = at;
      w.groups.pop_back();
    }
  }
  // Both lists hold plain pointers that the next Sync would follow, so the collider must leave
  // them before it can be destroyed.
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
  // No lock test is needed: only lists change here, and Sync retries the building until the joint
  // has an engine joint.
  w.jointsPending = true;
  w.Follow(j);
}

void PhysicsWorld::RemoveJoint(Joint& j) {
  Impl& w = *impl_;
  if (j.world_ != this) return;
  if (b2Joint* engine = j.b2_) {
    j.b2_ = nullptr;
    engine->GetUserData().pointer = 0;
    if (w.world.IsLocked())
      w.deferred.push_back([&w, engine] { w.world.DestroyJoint(engine); });
    else
      w.world.DestroyJoint(engine);
  }
  Joint* last = w.joints.back();
  w.joints[j.index_] = last;
  last->index_ = j.index_;
  w.joints.pop_back();
  j.world_ = nullptr;
}

// A built joint is dropped and built anew by the next Sync instead of being edited. An unbuilt one
// needs nothing here.
void PhysicsWorld::JointChanged(Joint& j) {
  Impl& w = *impl_;
  if (b2Joint* engine = j.b2_) {
    if (w.world.IsLocked()) {
      Ref<Joint> ref(&j);
      w.deferred.push_back([this, ref] {
        if (Joint* x = ref.get()) JointChanged(*x);
      });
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
  // Changed in place without a rebuild, so contacts go on with no end and new begin.
  for (b2Fixture* f : c.fixtures_) {
    f->SetFriction(c.friction_);
    f->SetRestitution(c.bounciness_);
  }
  if (!c.host_) return;
  // Existing contacts mixed the old values when they began.
  for (b2ContactEdge* ce = c.host_->GetContactList(); ce; ce = ce->next) {
    b2Contact* k = ce->contact;
    // The list covers the whole host body, so contacts of its other colliders are passed over.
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
    w.deferred.push_back([this, ref] {
      if (Body* x = ref.get()) ApplyBodyType(*x);
    });
    return;
  }
  b2BodyType type = b.type_ == BodyType::Dynamic     ? b2_dynamicBody
                    : b.type_ == BodyType::Kinematic ? b2_kinematicBody
                                                     : b2_staticBody;
  {
    // The engine drops the body's contacts on a type change; those still touching after the
    // next step carry on without an end and a new begin.
    Impl::EndScope scope(w, EndMode::Tentative);
    b.b2_->SetType(type);
  }
  // The type change makes the engine recompute its mass; ours is put back by the next Sync.
  w.MarkMass(b);
  // Both ends of the interpolation get the current pose, so drawing doesn't blend from an older
  // one.
  b.interpFrom_ = b.interpTo_ = FromB2(b.b2_->GetPosition());
  b.interpFromAngle_ = b.interpToAngle_ = b.b2_->GetAngle() * kRad2Deg;
}

void PhysicsWorld::ApplySimulated(Body& b) {
  Impl& w = *impl_;
  if (!b.b2_) return;
  if (w.world.IsLocked()) {
    Ref<Body> ref(&b);
    w.deferred.push_back([this, ref] {
      if (Body* x = ref.get()) ApplySimulated(*x);
    });
    return;
  }
  {
    // Real, unlike a type change: switching off ends the contacts for good, and the handlers hear
    // of it before this returns.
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
    w.deferred.push_back([this, ref] {
      if (Body* x = ref.get()) ApplyBodyProperties(*x);
    });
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

// Only marks the body, so several changes before a Sync cost one recalculation.
void PhysicsWorld::MassChanged(Body& b) { impl_->MarkMass(b); }

void PhysicsWorld::TeleportBody(Body& b) {
  Impl& w = *impl_;
  if (!b.b2_ || w.world.IsLocked()) return;  // the next sync notices the moved object
  w.CheckMoved(b);
}

}  // namespace ink
