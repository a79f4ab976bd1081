// Body: the 2D rigid body of its object. Units: world units, seconds, degrees; mass in the
// project's mass unit (1 by default), forces in mass x world units per second squared.
//
// The body takes its object's world x/y position and z angle when it enters the world and each
// time code moves the object; after every physics step it writes its pose back to the object.
// Colliders on the object and on child objects without a Body of their own make up its shape.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

class b2Body;

namespace ink {

class Collider;
class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };

// Movement a body is kept from making; combine with |.
enum class Constraints : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7,
};
constexpr Constraints operator|(Constraints a, Constraints b) { return Constraints(int(a) | int(b)); }
constexpr Constraints operator&(Constraints a, Constraints b) { return Constraints(int(a) & int(b)); }
constexpr Constraints operator~(Constraints a) { return Constraints(~int(a) & 7); }
constexpr bool HasConstraint(Constraints set, Constraints c) { return (int(set) & int(c)) == int(c); }

class Body : public Component {
  INK_COMPONENT(Body)
 public:
  Body() = default;
  ~Body() override = default;

  // Template fields: bodyType ("Dynamic", "Kinematic", "Static"), simulated, mass, gravityScale,
  // linearDrag, angularDrag, constraints (bits: 1 freeze x, 2 freeze y, 4 freeze rotation),
  // continuous (swept collision against other moving bodies, for fast projectiles).
  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // A dynamic body moves under gravity, forces and contacts; a kinematic one only by its
  // velocity or by code; a static one not at all.
  BodyType bodyType() const { return type_; }
  void SetBodyType(BodyType type);
  bool isKinematic() const { return type_ == BodyType::Kinematic; }

  // A body that is not simulated takes no part in physics: no motion, no contacts, no queries.
  // Switching it off ends its contacts (end and exit events are sent).
  bool simulated() const { return simulated_; }
  void SetSimulated(bool on);

  // The whole body's mass (> 0). Centre of mass and inertia follow from the colliders' areas,
  // scaled to this mass.
  float mass() const { return mass_; }
  void SetMass(float mass);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  // Velocity damping, 1/seconds (>= 0).
  float linearDrag() const { return linearDrag_; }
  void SetLinearDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  Constraints constraints() const { return Constraints(constraints_); }
  void SetConstraints(Constraints c);
  bool continuous() const { return continuous_; }
  void SetContinuous(bool on);

  // World units per second.
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  // A force for the next physics step only (forces added before it sum up). Ignored by
  // kinematic and static bodies.
  void AddForce(Vec2 force);

  // World pose of the body (its object's origin) and its object's z angle in degrees (not
  // wrapped).
  Vec2 position() const;
  float rotation() const;
  // Moves the body and its object at once, keeping velocities.
  void SetPosition(Vec2 world);
  void SetRotation(float degrees);

  // For drawing between physics steps: the pose `alpha` (0..1) of the way from the previous
  // step's pose to the last one, as the object's world position and z angle. False (outputs
  // untouched) unless the body is dynamic, simulated and in the world.
  bool InterpolatedPose(float alpha, Vec2& position, float& degrees) const;

  // True while the body exists in the physics world (its object active, the component enabled).
  bool IsInWorld() const { return b2_ != nullptr; }
  bool IsSleeping() const;

 private:
  friend class PhysicsWorld;
  friend class Collider;

  // The object's z angle for a body angle (they differ in sign on a mirrored object).
  float ObjectAngle(float bodyDegrees) const { return mirrored_ ? mirrorBase_ - bodyDegrees : bodyDegrees; }

  BodyType type_ = BodyType::Dynamic;
  bool simulated_ = true;
  float mass_ = 1.0f;
  float gravityScale_ = 1.0f;
  float linearDrag_ = 0.0f;
  float angularDrag_ = 0.05f;
  int constraints_ = 0;
  bool continuous_ = false;
  Vec2 velocity_{};            // kept while the body is out of the world
  float angularVelocity_ = 0;  // degrees per second, likewise
  Vec2 pendingForce_{};

  // World side, owned by PhysicsWorld.
  PhysicsWorld* world_ = nullptr;
  b2Body* b2_ = nullptr;
  std::vector<Collider*> colliders_;  // attached, in attachment order
  size_t index_ = 0;
  uint32_t serial_ = 0;
  int depth_ = 0;
  bool massDirty_ = false;
  bool moved_ = false;
  bool stepping_ = false;       // taken into the current step: awake, pushed or settling
  bool trailing_ = false;       // awake before the last step: looked at once more after it
  unsigned syncedVersion_ = 0;  // transform version after our last read or write
  unsigned badVersion_ = ~0u;   // transform version last rejected as not finite
  bool mirrored_ = false;       // turned half round about x or y (see ObjectAngle)
  float mirrorBase_ = 0;
  Vec2 syncedPosition_{};
  float syncedAngle_ = 0;  // degrees, continuous with the engine's angle
  Vec3 syncedScale_{1, 1, 1};
  Vec2 prePosition_{};  // before the current step; after the last one it took part in
  float preAngle_ = 0;  // radians, likewise
  // Continuous collision: the smallest shape's thickness and the farthest shape point from the
  // centre of mass (from the last mass pass), and this step's state (see PhysicsWorld::Impl::PostSolve).
  float minExtent_ = 0;
  float maxExtent_ = 0;
  uint64_t ccdStep_ = 0;
  int ccdReports_ = 0;
  int ccdOff_ = 0;  // 1: no sweep against static and kinematic shapes; 2: none at all
  Vec2 interpFrom_{}, interpTo_{};
  float interpFromAngle_ = 0, interpToAngle_ = 0;  // degrees
};

}  // namespace ink

INK_ENUM_NAMES(ink::BodyType, "Dynamic", "Kinematic", "Static");
