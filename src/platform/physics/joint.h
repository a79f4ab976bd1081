// Joints between the Body on this object and a connected Body (or a fixed point in the world
// when none is set). Switching a joint component off removes the joint from the world; switching
// it on builds it again from the stored settings. A joint whose bodies are not in the world
// waits until they are.
#pragma once
#include <string>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/reflect.h"

class b2Body;
class b2Joint;
class b2World;

namespace ink {

class Body;
class PhysicsWorld;
class Transform;

class Joint : public Component {
 public:
  // Template fields: connectedBody, anchor (in this object's local space), connectedAnchor (in
  // the connected object's local space, or a world point without a connected body),
  // autoConfigureConnectedAnchor (place the connected anchor on this anchor when first built),
  // enableCollision (let the two bodies collide with each other).
  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  Body* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Body* body);
  Vec2 anchor() const { return anchor_; }
  void SetAnchor(Vec2 local);
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(Vec2 local);
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);

  // True while the joint acts in the world.
  bool IsActiveInWorld() const { return b2_ != nullptr; }

 protected:
  struct BuildContext {
    b2World* world = nullptr;
    b2Body* own = nullptr;        // this object's body
    b2Body* connected = nullptr;  // the connected body, or the world's fixed anchor body
    const Transform* ownTransform = nullptr;
    const Transform* connectedTransform = nullptr;  // null for a world anchor
    Vec2 worldAnchor{};                             // `anchor` in world space
    Vec2 worldConnectedAnchor{};                    // `connectedAnchor` in world space
  };
  // Creates the engine joint; returns nullptr with a reason on bad settings.
  virtual b2Joint* Build(const BuildContext& ctx, std::string& error) = 0;
  // Settings changed that the engine joint cannot take in place: build it again.
  void Rebuild();
  b2Joint* engineJoint() const { return b2_; }

  Ref<Body> connectedBody_;
  Vec2 anchor_{};
  Vec2 connectedAnchor_{};
  bool autoConfigure_ = true;
  bool enableCollision_ = false;
  bool configured_ = false;  // the connected anchor has been placed once

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  size_t index_ = 0;
  b2Joint* b2_ = nullptr;
  bool hadConnected_ = false;  // a connected body was set: its loss must not pin us to the world
  std::string lastError_;
};

// A pin: the two bodies turn freely about the anchor, optionally within angle limits. Limits
// are the angle of this body relative to the connected one, measured from their angle when the
// joint was first built, in degrees.
class HingeJoint final : public Joint {
  INK_COMPONENT(HingeJoint)
 public:
  void Reflect(FieldVisitor& v) override;
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool on);
  float lowerAngle() const { return lowerAngle_; }
  float upperAngle() const { return upperAngle_; }
  void SetLimits(float lowerDegrees, float upperDegrees);
  // Current angle of this body relative to the connected one, from the reference, in degrees.
  float jointAngle() const;

 protected:
  b2Joint* Build(const BuildContext& ctx, std::string& error) override;

 private:
  bool useLimits_ = false;
  float lowerAngle_ = 0;
  float upperAngle_ = 0;
  float referenceAngle_ = 0;  // radians, taken when first built
};

// Holds the two bodies in the relative pose they have when the joint is built (each time it is
// switched on). frequency 0 is rigid; above 0 the hold is a spring of that frequency (Hz).
class FixedJoint final : public Joint {
  INK_COMPONENT(FixedJoint)
 public:
  void Reflect(FieldVisitor& v) override;
  float frequency() const { return frequency_; }
  float dampingRatio() const { return dampingRatio_; }
  void SetSpring(float frequency, float dampingRatio);

 protected:
  b2Joint* Build(const BuildContext& ctx, std::string& error) override;

 private:
  float frequency_ = 0;
  float dampingRatio_ = 0;
};

// Keeps the anchors `distance` apart (a rod), or at most that far with maxDistanceOnly (a rope).
// With autoConfigureDistance the distance is the anchors' distance when first built.
class DistanceJoint final : public Joint {
  INK_COMPONENT(DistanceJoint)
 public:
  DistanceJoint() { autoConfigure_ = false; }
  void Reflect(FieldVisitor& v) override;
  float distance() const { return distance_; }
  void SetDistance(float d);
  bool autoConfigureDistance() const { return autoConfigureDistance_; }
  void SetAutoConfigureDistance(bool on);
  bool maxDistanceOnly() const { return maxDistanceOnly_; }
  void SetMaxDistanceOnly(bool on);

 protected:
  b2Joint* Build(const BuildContext& ctx, std::string& error) override;

 private:
  float distance_ = 1;
  bool autoConfigureDistance_ = true;
  bool maxDistanceOnly_ = false;
  bool distanceConfigured_ = false;
};

}  // namespace ink
