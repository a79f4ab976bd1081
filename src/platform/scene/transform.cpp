// World values are derived through the parents on demand; nothing is cached, so a moved parent
// never leaves a stale child.
#include "platform/scene/transform.h"

#include "platform/scene/game_object.h"

namespace ink {

// Stores only local values and derives world ones by recursing to the root on each call. World
// setters convert into the parent's space and go through the local setters, each of which ends in
// Touch so that version() changes.
void Transform::Touch() { ++version_; }

unsigned Transform::version() const {
  // Summing up the chain makes a bump on an ancestor visible here: own 3, parent 2 and grandparent
  // 1 give 6, and moving the grandparent gives 7.
  unsigned v = version_;
  for (GameObject* p = owner_.parent(); p; p = p->parent()) v += p->transform().version_;
  return v;
}

void Transform::SetLocalPosition(Vec3 p) { localPosition_ = p; Touch(); }
void Transform::SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); Touch(); }
void Transform::SetLocalScale(Vec3 s) { localScale_ = s; Touch(); }

Mat4 Transform::localToWorld() const {
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  if (GameObject* p = owner_.parent()) return p->transform().localToWorld() * local;
  return local;
}

Vec3 Transform::position() const {
  if (GameObject* p = owner_.parent()) return p->transform().localToWorld().MultiplyPoint(localPosition_);
  return localPosition_;
}

Quat Transform::rotation() const {
  if (GameObject* p = owner_.parent()) return p->transform().rotation() * localRotation_;
  return localRotation_;
}

Vec3 Transform::lossyScale() const {
  // Multiplies per axis and ignores rotation, so it is only approximate under a rotated, unevenly
  // scaled parent.
  if (GameObject* p = owner_.parent()) return Vec3::Scale(p->transform().lossyScale(), localScale_);
  return localScale_;
}

void Transform::SetPosition(Vec3 world) {
  if (GameObject* p = owner_.parent()) SetLocalPosition(p->transform().worldToLocal().MultiplyPoint(world));
  else SetLocalPosition(world);
}

void Transform::SetRotation(Quat world) {
  // World is parent times local, so the inverse goes on the left; quaternion products do not
  // commute.
  if (GameObject* p = owner_.parent()) SetLocalRotation(p->transform().rotation().Inverse() * world);
  else SetLocalRotation(world);
}

float Transform::rotation2D() const { return rotation().ToEuler().z; }

void Transform::SetPositionAndRotation2D(Vec2 world, float degrees) {
  Vec3 e = eulerAngles();
  Vec3 p = position();
  SetPosition({world, p.z});
  SetRotation(Quat::Euler(e.x, e.y, degrees));
}

}  // namespace ink
