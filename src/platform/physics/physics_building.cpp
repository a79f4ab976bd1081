// Building engine objects from components: bodies, static hosts, shapes, masses, joints and
// the write-back order.
#include "platform/physics/physics_world_impl.h"

namespace ink {

// Keeps the Box2D world matched to the components: bodies, shapes, masses and joints. Resolve ties
// a collider to the nearest Body at or above its object, or to a static host, and MarkDirty queues
// it for Rebuild, which compares new pieces with old and keeps the leading fixtures that are
// unchanged. Shape changes on a Body go through MarkMass to ApplyMass. TryBuild makes a joint once
// its bodies exist in the engine, and UpdateOrder lists bodies with parents before children.
// Version numbers let objects that have not moved be skipped.
void PhysicsWorld::Impl::RunDeferred() {
  while (!deferred.empty()) {
    // The batch is moved out first because an operation may queue more while it runs; those go
    // into the emptied list and are taken by the next round.
    auto ops = std::move(deferred);
    deferred.clear();
    for (auto& op : ops) op();
  }
}

void PhysicsWorld::Impl::CreateEngineBody(Body& b) {
  const Transform& t = b.transform();
  unsigned version = t.version();
  // This same transform was already refused and logged, so nothing is tried until the version
  // changes.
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
  def.type = b.type_ == BodyType::Dynamic     ? b2_dynamicBody
             : b.type_ == BodyType::Kinematic ? b2_kinematicBody
                                              : b2_staticBody;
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
  // Recording the pose just used keeps CheckMoved from taking the new body for a moved one.
  b.syncedVersion_ = version;
  b.syncedPosition_ = p;
  b.syncedAngle_ = degrees;
  b.syncedScale_ = t.lossyScale();
  // Both ends of the interpolation start at the same pose, so there is nothing to blend from.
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
  // Stored before the pose is tested, so that a bad pose is looked at once and not on each call.
  b.syncedVersion_ = version;
  Pose2D pose = ReadPose(t);
  Vec2 p = pose.position;
  float degrees = pose.angle;
  if (!pose.finite) {
    if (b.badVersion_ != version)
      LogObject(b, "was moved to a position or angle that is not finite; the body stays where it was");
    b.badVersion_ = version;
    return;
  }
  b.mirrored_ = pose.mirrored;
  b.mirrorBase_ = pose.base;
  // Moves below 1e-4 degrees with an equal position are ignored. DeltaAngle compares across the
  // wrap, so 359 and -1 count as the same angle.
  if (!(p == b.syncedPosition_) || std::fabs(math::DeltaAngle(b.syncedAngle_, degrees)) > 1e-4f) {
    float current = b.b2_->GetAngle() * kRad2Deg;
    // The engine's angle is not wrapped: from 350 to a wanted 10 the delta is 20 and the target
    // 370, a short turn instead of 340 back.
    float target = current + math::DeltaAngle(current, degrees);  // no jump of 360
    b.b2_->SetTransform(ToB2(p), target * kDeg2Rad);
    // Box2D's SetTransform does not wake a sleeping body.
    Wake(b.b2_);
    b.syncedPosition_ = p;
    b.syncedAngle_ = target;
    b.interpFrom_ = b.interpTo_ = p;
    b.interpFromAngle_ = b.interpToAngle_ = target;
  }
  Vec3 scale = t.lossyScale();
  // An engine body has no scale; it is baked into the shapes, so a change of scale has to rebuild
  // the colliders even when the pose stayed the same.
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
    // The text is compared with the last one, so repeated attempts log the same problem once.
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
  // The raw pointer stays valid when statics grows, since the vector moves only the owning
  // pointers and not the host itself.
  StaticHost* raw = host.get();
  statics.push_back(std::move(host));
  staticByObject[obj] = raw;
  return raw;
}

void PhysicsWorld::Impl::DropHost(StaticHost* h) {
  // Colliders of one object share its host, so it goes only with the last of them.
  if (!h->colliders.empty()) return;
  world.DestroyBody(h->body);
  // The map entry is removed first: erasing from statics frees the host, and h->object could not
  // be read after that.
  staticByObject.erase(h->object);
  auto it = std::find_if(statics.begin(), statics.end(), [h](auto& p) { return p.get() == h; });
  if (it != statics.end()) statics.erase(it);
}

void PhysicsWorld::Impl::MarkDirty(Collider& c, bool full) {
  // Set even when the collider is already queued, so a full request is not lost behind an earlier
  // partial one. The dirty_ flag keeps the queue free of duplicates.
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
    // DestroyFixture reports the end of touching contacts from inside the call, so the scope with
    // its mode must surround the loop.
    EndScope scope(*this, mode);
    // Runs from the back: with 5 fixtures and keep 2 it destroys 4, 3 and 2.
    for (size_t i = c.fixtures_.size(); i-- > keep;) c.host_->DestroyFixture(c.fixtures_[i]);
  }
  c.fixtures_.resize(keep);
  c.pieces_.resize(std::min(c.pieces_.size(), keep));
  if (c.attached_) MarkMass(*c.attached_);
}

void PhysicsWorld::Impl::Detach(Collider& c, EndMode mode) {
  // Must come before the links are cleared, as DestroyFixtures needs host_ to destroy the fixtures
  // and attached_ to mark the mass.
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
    // The collider has to be off the list by now, since DropHost leaves a host with colliders
    // alone.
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
    // The engine body is compared too: a Body that was given a new one since must have its
    // colliders attached again.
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
  // The new host has no fixtures of this collider yet, so nothing can be kept.
  MarkDirty(c, true);
}

physics::Frame2D PhysicsWorld::Impl::FrameFor(const GameObject& obj, const GameObject& host) const {
  const Transform& t = obj.transform();
  if (&obj == &host) {
    Quat q = t.rotation();
    // The engine body already carries the turn, which leaves only the scale: with scale (2, 3)
    // point (1, 1) becomes (2, 3). The result does not depend on the angle, so turning the object
    // leaves its pieces equal.
    if (q.x == 0 && q.y == 0) {  // turned about z only: the body frame is the object's, unscaled
      Vec3 s = t.lossyScale();
      return physics::Frame2D{{s.x, 0}, {0, s.y}, {0, 0}};
    }
  }
  Pose2D hostPose = ReadPose(host.transform());
  Vec2 hp = hostPose.position;
  float ha = hostPose.angle * kDeg2Rad;
  float cs = std::cos(ha), sn = std::sin(ha);
  // Turns a world vector back by the host's angle: at 90 degrees (0, 1) becomes (1, 0).
  auto inverse = [&](Vec2 v) { return Vec2{cs * v.x + sn * v.y, -sn * v.x + cs * v.y}; };
  Mat4 m = t.localToWorld();
  physics::Frame2D f;
  // The axes are directions and are only turned; the origin is a point, so the host's position is
  // subtracted first.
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
      // The definition points at a local shape, which is enough because CreateFixture copies it
      // before the case ends.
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
  // Cleared before the work, so that a MarkDirty raised during it queues the collider again.
  c.dirty_ = false;
  bool full = c.fullRebuild_;
  c.fullRebuild_ = false;
  if (!c.host_) return;
  const GameObject& host = c.attached_ ? *c.attached_->gameObject() : *c.static_->object;
  physics::Frame2D frame = FrameFor(*c.gameObject(), host);
  // Data that only grew (a line drawn on) adds the new pieces without building the old ones.
  size_t had = c.pieces_.size();
  // Growing in place needs one fixture for each old piece and a last build without error, because
  // the new fixtures are appended at index had and must line up with pieces_.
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
  if (!ok)
    error = "has a transform that is not finite";
  else
    ok = c.BuildPieces(frame, pieces, error);
  c.relativeVersion_ = RelativeVersion(c);
  if (!ok) {
    if (error != c.lastError_) LogObject(c, "rejected: ", error, "; it takes no part in physics until fixed");
    c.lastError_ = error;
    // No fixtures replace these, so the mode is Real, where the path below that puts new ones in
    // their place uses Tentative.
    DestroyFixtures(c, 0, EndMode::Real);
    c.pieces_.clear();
    return;
  }
  c.lastError_.clear();
  // With old pieces A B C D and new ones A B X D, keep is 2: C and D go, X and D are created. Only
  // geometry is compared, not friction, bounciness or trigger state, so a full rebuild keeps none.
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
    // With density 1 the returned mass is the shape's area, and its inertia is taken about the
    // body's origin, not the shape's centre.
    f->GetShape()->ComputeMass(&md, 1.0f);
    area += md.mass;
    weighted += md.mass * md.center;
    inertia += md.I;
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, identity, 0);
    if (any)
      bounds.Combine(box);
    else
      bounds = box;
    any = true;
  }
  b2MassData out;
  out.mass = b.mass_;
  out.center.SetZero();
  float central = 0;
  if (area > 0) {
    out.center = (1.0f / area) * weighted;
    // Moves the inertia to the common centre and scales area to mass. Two unit squares at (0, 0)
    // and (2, 0) have area 2, centre (1, 0) and inertia 4.33; 4.33 - 2 = 2.33, and a mass of 4
    // doubles it to 4.67.
    central = (inertia - area * b2Dot(out.center, out.center)) * (b.mass_ / area);
  } else if (any) {
    out.center = bounds.GetCenter();
    b2Vec2 e = bounds.upperBound - bounds.lowerBound;
    // A thin edge from (0, 0) to (3, 4) with mass 12 gets about 12 * 25 / 12 = 25.
    central = b.mass_ * (e.x * e.x + e.y * e.y) / 12.0f;
  }
  out.I = 0;
  if (central > 0) {
    float offset = b.mass_ * b2Dot(out.center, out.center);
    central = std::max(central, 1e-4f * offset);  // keeps the engine's I - m c.c strictly positive
    // SetMassData expects the inertia about the body's origin, so the part for the centre's offset
    // is added back.
    out.I = central + offset;
    // Far from the origin rounding can swallow the central part, and Box2D asserts that it is
    // positive. An inertia of 0 avoids that at the price of a body that does not turn; the negated
    // test also catches NaN.
    if (!(out.I - out.mass * b2Dot(out.center, out.center) > 0.0f)) out.I = 0;
  }
  b.b2_->SetMassData(&out);
  // Extents for the continuous-collision test, about the centre of mass.
  b2Vec2 c = b.b2_->GetLocalCenter();
  float minExtent = any ? 1e30f : 0, maxExtent = 0;
  for (b2Fixture* f = b.b2_->GetFixtureList(); f; f = f->GetNext()) {
    const b2Shape* s = f->GetShape();
    switch (s->GetType()) {
      case b2Shape::e_circle: {
        auto* circle = static_cast<const b2CircleShape*>(s);
        minExtent = std::min(minExtent, circle->m_radius);
        maxExtent = std::max(maxExtent, (circle->m_p - c).Length() + circle->m_radius);
        break;
      }
      case b2Shape::e_polygon: {
        auto* poly = static_cast<const b2PolygonShape*>(s);
        float inner = 1e30f;
        for (int i = 0; i < poly->m_count; ++i) {
          // The distance from the centroid to the nearest side: 0.5 for a box of 2 by 1.
          inner = std::min(inner, b2Dot(poly->m_normals[i], poly->m_vertices[i] - poly->m_centroid));
          maxExtent = std::max(maxExtent, (poly->m_vertices[i] - c).Length() + poly->m_radius);
        }
        minExtent = std::min(minExtent, std::fabs(inner) + poly->m_radius);
        break;
      }
      default: {  // thin edges: always swept
        // An edge has no thickness, and the minimum then stays 0 whatever shapes follow.
        minExtent = 0;
        b2AABB box;
        b2Transform identity;
        identity.SetIdentity();
        s->ComputeAABB(&box, identity, 0);
        maxExtent = std::max({maxExtent, (box.lowerBound - c).Length(), (box.upperBound - c).Length()});
      }
    }
  }
  b.minExtent_ = minExtent;
  b.maxExtent_ = maxExtent;
}

void PhysicsWorld::Impl::TryBuild(Joint& j) {
  // Logs a reason only when it differs from the last, since a waiting joint may be tried many
  // times.
  auto fail = [&j](const std::string& why) {
    if (why != j.lastError_) LogObject(j, why);
    j.lastError_ = why;
  };
  auto own = bodyByObject.find(j.gameObject());
  if (own == bodyByObject.end()) return fail("has no Body on its object; the joint waits for one");
  Body* body = own->second;
  if (!body->b2_) return;
  Body* other = j.connectedBody_.get();
  if (!other && j.hadConnected_)
    return;  // its connected body is gone: stays off rather than pin to the world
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
  // Forgetting the old reason lets the same problem be logged again if it returns later.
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
        // One Body above is enough; stopping here counts each nested body once.
        break;
      }
  }
  if (!sorted) {
    order = bodies;
    std::sort(order.begin(), order.end(), [](Body* x, Body* y) {
      // A parent has a smaller depth than its children and so comes first. The serial breaks ties,
      // because std::sort does not keep equal elements in order.
      return x->depth_ != y->depth_ ? x->depth_ < y->depth_ : x->serial_ < y->serial_;
    });
  }
  orderDirty = false;
  return nestedBodies;
}

}  // namespace ink
