// World values are derived through the parents on demand; nothing is cached, so a moved parent
// never leaves a stale child.
#include "platform/scene/transform.h"

#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace ink {

void Transform::Touch() {
  ++version_;
  ++owner_.scene().objectChanges_;
}

unsigned Transform::version() const {
  // Summing up the chain makes a bump on an ancestor visible here: own 3, parent 2 and grandparent
  // 1 give 6, and moving the grandparent gives 7.
  unsigned v = version_;
  for (GameObject* p = owner_.parent(); p; p = p->parent()) v += p->transform().version_;
  return v;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q.Normalized();
  Touch();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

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
  if (GameObject* p = owner_.parent())
    SetLocalPosition(p->transform().worldToLocal().MultiplyPoint(world));
  else
    SetLocalPosition(world);
}

void Transform::SetRotation(Quat world) {
  if (GameObject* p = owner_.parent())
    SetLocalRotation(p->transform().rotation().Inverse() * world);
  else
    SetLocalRotation(world);
}

float Transform::rotation2D() const { return rotation().ToEuler().z; }

namespace {

// Quat::Euler({0, 0, degrees}) without the two turns by zero (the same z and w, bit for bit).
Quat EulerZ(float degrees) {
  float h = degrees * kDeg2Rad * 0.5f;
  return Quat{0, 0, std::sin(h), std::cos(h)}.Normalized();
}

}  // namespace

// A body writes its pose through this after every step: the parent's frame is worked out once,
// and an object turned about z only (every 2D body) skips the Euler round trip.
void Transform::SetPositionAndRotation2D(Vec2 world, float degrees) {
  ParentFrame frame;
  SetPositionAndRotation2D(world, degrees, frame);
}

void Transform::SetPositionAndRotation2D(Vec2 world, float degrees, ParentFrame& frame) {
  GameObject* parent = owner_.parent();
  if (!parent) {
    Quat q = localRotation_;
    Quat target = q.x == 0 && q.y == 0 ? EulerZ(degrees) : [&] {
      Vec3 e = q.ToEuler();
      return Quat::Euler(e.x, e.y, degrees);
    }();
    SetLocalPosition({world, localPosition_.z});
    SetLocalRotation(target);
    return;
  }
  if (frame.parent != parent) {
    const Transform& up = parent->transform();
    frame.parent = parent;
    frame.toWorld = up.localToWorld();
    frame.toLocal = frame.toWorld.InverseAffine();
    frame.turn = up.rotation();
  }
  Quat current = frame.turn * localRotation_;
  Quat target = current.x == 0 && current.y == 0 ? EulerZ(degrees) : [&] {
    Vec3 e = current.ToEuler();
    return Quat::Euler(e.x, e.y, degrees);
  }();
  float z = frame.toWorld.MultiplyPoint(localPosition_).z;
  SetLocalPosition(frame.toLocal.MultiplyPoint({world, z}));
  SetLocalRotation(frame.turn.Inverse() * target);
}

}  // namespace ink
