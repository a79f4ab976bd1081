// Joint fields and the engine joints they build.
#include "platform/physics/joint.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Turns the stored settings of the three joint kinds into Box2D joints and keeps the two in step.
// Setters store a value, then either adjust the live engine joint in place or go through Rebuild,
// which asks the physics world to build the joint again. The world calls Build once both bodies
// are in it; Build settles the connected anchor, then creates a joint with the connected body as A
// and this object's body as B. The flags configured_ and distanceConfigured_ decide whether a
// build measures the scene or reuses what an earlier build stored.
INK_REGISTER_COMPONENT(HingeJoint);
INK_REGISTER_COMPONENT(FixedJoint);
INK_REGISTER_COMPONENT(DistanceJoint);

namespace {

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }

// The connected anchor in world space, and back: local to the connected object, or a world
// point when the joint holds on to the world.
Vec2 ConnectedWorld(const Transform* connected, Vec2 anchor) {
  return connected ? connected->TransformPoint(Vec3{anchor, 0}).xy() : anchor;
}
Vec2 ConnectedLocal(const Transform* connected, Vec2 world) {
  return connected ? connected->InverseTransformPoint(Vec3{world, 0}).xy() : world;
}

}  // namespace

void Joint::Reflect(FieldVisitor& v) {
  v.Field("connectedBody", connectedBody_);
  v.Field("anchor", anchor_);
  v.Field("connectedAnchor", connectedAnchor_);
  v.Field("autoConfigureConnectedAnchor", autoConfigure_);
  v.Field("enableCollision", enableCollision_);
}

void Joint::OnEnable() {
  // Reflect fills connectedBody_ without going through SetConnectedBody, so the flag is caught up
  // here; with it set, losing that body later keeps the joint off instead of pinning it to the
  // world.
  if (connectedBody_) hadConnected_ = true;
  PhysicsWorld::For(*this).AddJoint(*this);
}

void Joint::OnDisable() {
  if (world_) world_->RemoveJoint(*this);
}

void Joint::Rebuild() {
  if (world_) world_->JointChanged(*this);
}

// A null body given here clears hadConnected_, so the joint then holds on to the world. The old
// connected anchor was local to another object, hence configured_ is cleared and an automatic
// anchor is placed anew.
void Joint::SetConnectedBody(Body* body) {
  connectedBody_.Reset(body);
  hadConnected_ = body != nullptr;
  configured_ = false;
  Rebuild();
}

// Moving the anchor makes an automatic connected anchor follow it at the next build, and a hinge
// take a new reference angle; a distance joint keeps its measured length.
void Joint::SetAnchor(Vec2 local) {
  anchor_ = local;
  configured_ = false;
  Rebuild();
}

void Joint::SetConnectedAnchor(Vec2 local) {
  connectedAnchor_ = local;
  autoConfigure_ = false;
  Rebuild();
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
  autoConfigure_ = on;
  configured_ = false;
  Rebuild();
}

void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  Rebuild();
}

// --- hinge

void HingeJoint::Reflect(FieldVisitor& v) {
  Joint::Reflect(v);
  v.Field("useLimits", useLimits_);
  v.Field("lowerAngle", lowerAngle_);
  v.Field("upperAngle", upperAngle_);
}

void HingeJoint::SetUseLimits(bool on) {
  useLimits_ = on;
  if (auto* j = static_cast<b2RevoluteJoint*>(engineJoint())) j->EnableLimit(on);
}

void HingeJoint::SetLimits(float lowerDegrees, float upperDegrees) {
  if (!std::isfinite(lowerDegrees) || !std::isfinite(upperDegrees)) {
    Log::Error("physics", "HingeJoint on '", gameObject()->name(), "': limits ", lowerDegrees, "..",
               upperDegrees, " are not finite; value ignored");
    return;
  }
  // The order of the arguments does not matter: 30 and -10 are stored as -10..30. Box2D asserts
  // that lower is not above upper.
  lowerAngle_ = std::min(lowerDegrees, upperDegrees);
  upperAngle_ = std::max(lowerDegrees, upperDegrees);
  if (auto* j = static_cast<b2RevoluteJoint*>(engineJoint()))
    j->SetLimits(lowerAngle_ * kDeg2Rad, upperAngle_ * kDeg2Rad);
}

float HingeJoint::jointAngle() const {
  auto* j = static_cast<b2RevoluteJoint*>(engineJoint());
  return j ? j->GetJointAngle() * kRad2Deg : 0.0f;
}

b2Joint* HingeJoint::Build(const BuildContext& ctx, std::string& error) {
  // Fields loaded through Reflect skip the checks in SetLimits, so they are tested again here.
  if (!std::isfinite(lowerAngle_) || !std::isfinite(upperAngle_)) {
    error = "has limits that are not finite";
    return nullptr;
  }
  // The pin and the zero of the limits are fixed when the joint is first built; building it
  // again later pulls the parts back onto the same pin.
  if (!configured_) {
    // With this body at 90 degrees and the connected one at 30 the reference is 60, so limits of
    // -10..10 allow a difference of 50..70.
    referenceAngle_ = ctx.own->GetAngle() - ctx.connected->GetAngle();
    if (autoConfigure_) connectedAnchor_ = ConnectedLocal(ctx.connectedTransform, ctx.worldAnchor);
    configured_ = true;
  }
  Vec2 connectedWorld = ConnectedWorld(ctx.connectedTransform, connectedAnchor_);
  b2RevoluteJointDef def;
  def.bodyA = ctx.connected;
  def.bodyB = ctx.own;
  // The anchors go through world space because a Box2D body has no scale: on an object scaled by
  // 2, anchor (1, 0) is (2, 0) in the body's space.
  def.localAnchorA = ctx.connected->GetLocalPoint(ToB2(connectedWorld));
  def.localAnchorB = ctx.own->GetLocalPoint(ToB2(ctx.worldAnchor));
  def.referenceAngle = referenceAngle_;
  def.enableLimit = useLimits_;
  def.lowerAngle = std::min(lowerAngle_, upperAngle_) * kDeg2Rad;
  def.upperAngle = std::max(lowerAngle_, upperAngle_) * kDeg2Rad;
  def.collideConnected = enableCollision_;
  return ctx.world->CreateJoint(&def);
}

// --- fixed

void FixedJoint::Reflect(FieldVisitor& v) {
  Joint::Reflect(v);
  v.Field("frequency", frequency_);
  v.Field("dampingRatio", dampingRatio_);
}

void FixedJoint::SetSpring(float frequency, float dampingRatio) {
  if (!std::isfinite(frequency) || frequency < 0 || !std::isfinite(dampingRatio) || dampingRatio < 0) {
    Log::Error("physics", "FixedJoint on '", gameObject()->name(), "': spring ", frequency, " Hz, damping ",
               dampingRatio, " must be finite and >= 0; value ignored");
    return;
  }
  frequency_ = frequency;
  dampingRatio_ = dampingRatio;
  Rebuild();
}

b2Joint* FixedJoint::Build(const BuildContext& ctx, std::string& error) {
  if (!std::isfinite(frequency_) || frequency_ < 0 || !std::isfinite(dampingRatio_) || dampingRatio_ < 0) {
    error = "has a spring that is not finite and >= 0";
    return nullptr;
  }
  // Holds the pose the bodies have now, each time it is switched on.
  if (autoConfigure_) connectedAnchor_ = ConnectedLocal(ctx.connectedTransform, ctx.worldAnchor);
  configured_ = true;
  Vec2 connectedWorld = ConnectedWorld(ctx.connectedTransform, connectedAnchor_);
  b2WeldJointDef def;
  def.bodyA = ctx.connected;
  def.bodyB = ctx.own;
  def.localAnchorA = ctx.connected->GetLocalPoint(ToB2(connectedWorld));
  def.localAnchorB = ctx.own->GetLocalPoint(ToB2(ctx.worldAnchor));
  def.referenceAngle = ctx.own->GetAngle() - ctx.connected->GetAngle();
  def.collideConnected = enableCollision_;
  // Left at stiffness 0 the weld is rigid. The conversion from frequency reads the bodies'
  // inertia, so the spring fits the masses they have at this moment.
  if (frequency_ > 0)
    b2AngularStiffness(def.stiffness, def.damping, frequency_, dampingRatio_, def.bodyA, def.bodyB);
  return ctx.world->CreateJoint(&def);
}

// --- distance

void DistanceJoint::Reflect(FieldVisitor& v) {
  Joint::Reflect(v);
  v.Field("distance", distance_);
  v.Field("autoConfigureDistance", autoConfigureDistance_);
  v.Field("maxDistanceOnly", maxDistanceOnly_);
}

void DistanceJoint::SetDistance(float d) {
  if (!std::isfinite(d) || d < 0) {
    Log::Error("physics", "DistanceJoint on '", gameObject()->name(), "': distance ", d,
               " must be finite and >= 0; value ignored");
    return;
  }
  distance_ = d;
  autoConfigureDistance_ = false;
  Rebuild();
}

void DistanceJoint::SetAutoConfigureDistance(bool on) {
  autoConfigureDistance_ = on;
  distanceConfigured_ = false;
  Rebuild();
}

void DistanceJoint::SetMaxDistanceOnly(bool on) {
  maxDistanceOnly_ = on;
  Rebuild();
}

b2Joint* DistanceJoint::Build(const BuildContext& ctx, std::string& error) {
  if (autoConfigure_ && !configured_)
    connectedAnchor_ = ConnectedLocal(ctx.connectedTransform, ctx.worldAnchor);
  configured_ = true;
  Vec2 connectedWorld = ConnectedWorld(ctx.connectedTransform, connectedAnchor_);
  // Measured after the connected anchor is settled, since it depends on it: anchors at (0, 0) and
  // (3, 4) give 5, and later builds keep 5 even if the bodies have drifted.
  if (autoConfigureDistance_ && !distanceConfigured_) {
    distance_ = Vec2::Distance(ctx.worldAnchor, connectedWorld);
    distanceConfigured_ = true;
  }
  if (!std::isfinite(distance_) || distance_ < 0) {
    error = "has a distance that is not finite and >= 0";
    return nullptr;
  }
  b2DistanceJointDef def;
  def.bodyA = ctx.connected;
  def.bodyB = ctx.own;
  def.localAnchorA = ctx.connected->GetLocalPoint(ToB2(connectedWorld));
  def.localAnchorB = ctx.own->GetLocalPoint(ToB2(ctx.worldAnchor));
  def.length = std::max(distance_, b2_linearSlop);
  def.maxLength = def.length;
  // For a distance of 5 a rod gets the range 5..5 and a rope 0..5, which leaves it slack when the
  // anchors come closer.
  def.minLength = maxDistanceOnly_ ? 0.0f : def.length;
  def.collideConnected = enableCollision_;
  return ctx.world->CreateJoint(&def);
}

}  // namespace ink
