// Transform of a GameObject: local position, rotation and scale; world values through the parents.
#pragma once
#include "platform/core/math.h"

namespace ink {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
  void SetLocalScale(Vec3 s);

  Vec3 position() const;  // world
  Quat rotation() const;  // world
  Vec3 eulerAngles() const { return rotation().ToEuler(); }
  Vec3 lossyScale() const;
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  // Sets world position and the z angle (degrees) in one go, as a 2D body does after a step.
  void SetPositionAndRotation2D(Vec2 world, float degrees);
  // The same for many objects in a row: the parent's frame is worked out once per parent. Valid
  // only while no parent in use changes (the objects written are none of them above another).
  struct ParentFrame {
    const GameObject* parent = nullptr;
    Mat4 toWorld, toLocal;
    Quat turn;
  };
  void SetPositionAndRotation2D(Vec2 world, float degrees, ParentFrame& frame);
  float rotation2D() const;  // world angle about z, degrees, from the x axis as it is drawn

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return localToWorld().InverseAffine(); }
  Vec3 TransformPoint(Vec3 local) const { return localToWorld().MultiplyPoint(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocal().MultiplyPoint(world); }
  Vec3 TransformDirection(Vec3 local) const { return rotation().Rotate(local); }
  Vec3 right() const { return TransformDirection({1, 0, 0}); }
  Vec3 up() const { return TransformDirection({0, 1, 0}); }

  // Bumped on every change of this transform or of a parent's; lets systems skip unchanged work.
  unsigned version() const;

 private:
  friend class GameObject;
  void Touch();
  GameObject& owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  unsigned version_ = 0;
};

}  // namespace ink
