// Body fields, validation and the calls that reach its engine body.
#include "platform/physics/body.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Holds a body's settings and passes changes on to the physics world while the body is in one.
// Setters that take a float or a vector refuse bad values, log them and keep the old ones.
// Velocity lives in the engine body while that exists and in the component's own fields otherwise,
// so its getters and setters test b2_. Fields filled through Reflect bypass the setters, which is
// why Awake has to repair them before OnEnable hands the body to the world.
INK_REGISTER_COMPONENT(Body);

namespace {

// Returns ok unchanged, so a check and its report fit in one condition; value serves only the
// message. The body must already be attached to an object, whose name is logged.
template <class V>
bool Accept(const Body& b, bool ok, const char* what, const V& value) {
  if (!ok)
    Log::Error("physics", "Body on '", b.gameObject()->name(), "': ", what, " (got ", value,
               "); value ignored");
  return ok;
}

// Anything beyond this cannot come from a sane level and would overflow the solver.
constexpr float kMaxForce = 1e20f;

}  // namespace

void Body::Reflect(FieldVisitor& v) {
  v.Field("bodyType", type_);
  v.Field("simulated", simulated_);
  v.Field("mass", mass_);
  v.Field("gravityScale", gravityScale_);
  v.Field("linearDrag", linearDrag_);
  v.Field("angularDrag", angularDrag_);
  v.Field("constraints", constraints_);
  v.Field("continuous", continuous_);
}

void Body::Awake() {
  // Template values arrive unchecked; each bad one falls back to its default.
  if (int(type_) < 0 || int(type_) > 2) {
    Accept(*this, false, "bodyType must be Dynamic, Kinematic or Static", int(type_));
    type_ = BodyType::Dynamic;
  }
  if (!Accept(*this, std::isfinite(mass_) && mass_ > 0, "mass must be a finite number > 0", mass_)) mass_ = 1;
  if (!Accept(*this, std::isfinite(gravityScale_), "gravityScale must be finite", gravityScale_))
    gravityScale_ = 1;
  if (!Accept(*this, std::isfinite(linearDrag_) && linearDrag_ >= 0, "linearDrag must be finite and >= 0",
              linearDrag_))
    linearDrag_ = 0;
  if (!Accept(*this, std::isfinite(angularDrag_) && angularDrag_ >= 0, "angularDrag must be finite and >= 0",
              angularDrag_))
    angularDrag_ = 0.05f;
  // Unknown bits are masked off rather than the whole value being reset: 9 becomes 1, which still
  // freezes x.
  if (!Accept(*this, constraints_ >= 0 && constraints_ <= 7, "constraints must be bits 1, 2 and 4",
              constraints_))
    constraints_ &= 7;
}

void Body::OnEnable() { PhysicsWorld::For(*this).AddBody(*this); }

void Body::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

void Body::SetBodyType(BodyType type) {
  // The range follows the three enumerators in their declared order; a cast value such as 3 is
  // refused.
  if (!Accept(*this, int(type) >= 0 && int(type) <= 2, "bodyType must be Dynamic, Kinematic or Static",
              int(type)))
    return;
  if (type == type_) return;
  type_ = type;
  if (world_) world_->ApplyBodyType(*this);
}

void Body::SetSimulated(bool on) {
  if (on == simulated_) return;
  simulated_ = on;
  if (world_) world_->ApplySimulated(*this);
}

void Body::SetMass(float mass) {
  if (!Accept(*this, std::isfinite(mass) && mass > 0, "mass must be a finite number > 0", mass)) return;
  mass_ = mass;
  massDirty_ = true;
  if (world_) world_->MassChanged(*this);
}

void Body::SetGravityScale(float scale) {
  if (!Accept(*this, std::isfinite(scale), "gravityScale must be finite", scale)) return;
  gravityScale_ = scale;
  if (world_) world_->ApplyBodyProperties(*this);
}

void Body::SetLinearDrag(float drag) {
  if (!Accept(*this, std::isfinite(drag) && drag >= 0, "linearDrag must be finite and >= 0", drag)) return;
  linearDrag_ = drag;
  if (world_) world_->ApplyBodyProperties(*this);
}

void Body::SetAngularDrag(float drag) {
  if (!Accept(*this, std::isfinite(drag) && drag >= 0, "angularDrag must be finite and >= 0", drag)) return;
  angularDrag_ = drag;
  if (world_) world_->ApplyBodyProperties(*this);
}

void Body::SetConstraints(Constraints c) {
  constraints_ = int(c) & 7;
  if (world_) world_->ApplyBodyProperties(*this);
}

void Body::SetContinuous(bool on) {
  continuous_ = on;
  if (world_) world_->ApplyBodyProperties(*this);
}

// The engine's value is the current one while b2_ exists, since SetVelocity then leaves velocity_
// alone.
Vec2 Body::velocity() const {
  if (b2_) {
    b2Vec2 v = b2_->GetLinearVelocity();
    return {v.x, v.y};
  }
  return velocity_;
}

void Body::SetVelocity(Vec2 v) {
  if (!Accept(*this, math::IsFinite(v), "velocity must be finite", v)) return;
  if (b2_)
    b2_->SetLinearVelocity(b2Vec2(v.x, v.y));
  else
    velocity_ = v;
}

// The engine works in radians per second and this interface in degrees; the stored field is
// already in degrees.
float Body::angularVelocity() const { return b2_ ? b2_->GetAngularVelocity() * kRad2Deg : angularVelocity_; }

void Body::SetAngularVelocity(float degreesPerSecond) {
  if (!Accept(*this, std::isfinite(degreesPerSecond), "angular velocity must be finite", degreesPerSecond))
    return;
  if (b2_)
    b2_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
  else
    angularVelocity_ = degreesPerSecond;
}

// Calls add up: {1, 0} and then {2, 3} leave {3, 3} pending. The size limit applies to the force
// of each call, not to the sum.
void Body::AddForce(Vec2 force) {
  if (!Accept(*this, math::IsFinite(force) && force.Length() < kMaxForce,
              "force must be finite and below 1e20", force))
    return;
  if (!world_) return;  // not in the world: there is no next step for it
  pendingForce_ += force;
}

Vec2 Body::position() const {
  if (b2_) {
    b2Vec2 p = b2_->GetPosition();
    return {p.x, p.y};
  }
  return transform().position().xy();
}

// Only the engine's angle needs ObjectAngle, since the transform already holds the object's own.
// On a mirrored object with a base of 180, a body angle of 30 reads as 150.
float Body::rotation() const {
  return b2_ ? ObjectAngle(b2_->GetAngle() * kRad2Deg) : transform().rotation2D();
}

void Body::SetPosition(Vec2 world) {
  if (!Accept(*this, math::IsFinite(world), "position must be finite", world)) return;
  // The transform is written first because TeleportBody is given no pose of its own. The object's
  // z is kept, as physics has only x and y.
  transform().SetPosition({world, transform().position().z});
  if (world_) world_->TeleportBody(*this);
}

void Body::SetRotation(float degrees) {
  if (!Accept(*this, std::isfinite(degrees), "rotation must be finite", degrees)) return;
  transform().SetPositionAndRotation2D(transform().position().xy(), degrees);
  if (world_) world_->TeleportBody(*this);
}

bool Body::InterpolatedPose(float alpha, Vec2& position, float& degrees) const {
  if (!b2_ || type_ != BodyType::Dynamic || !simulated_) return false;
  // A non-finite alpha becomes 1, the latest pose; Clamp01 alone would let NaN through.
  alpha = math::Clamp01(std::isfinite(alpha) ? alpha : 1.0f);
  position = Vec2::Lerp(interpFrom_, interpTo_, alpha);
  // Blends the body's angles first and mirrors the result after. There is no wrapping, so 350 to
  // 370 at 0.5 gives 360.
  degrees = ObjectAngle(math::Lerp(interpFromAngle_, interpToAngle_, alpha));
  return true;
}

// A body outside the world counts as not sleeping.
bool Body::IsSleeping() const { return b2_ && !b2_->IsAwake(); }

}  // namespace ink
