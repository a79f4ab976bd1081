// What a component's contact and trigger hooks receive. Valid only during the hook call: copy the
// values you need, keep a Ref<T> to anything you want to reach later.
#pragma once
#include "platform/core/math.h"

namespace ink {

class GameObject;
class Collider;
class Body;

struct Contact {
  // The other party: the object of its Body, or the object of its collider when that collider has
  // no Body (level geometry). Never null during a hook.
  GameObject* other = nullptr;
  // The object the other collider sits on (differs from `other` for a collider on a child object
  // of a body). Trigger handlers usually want this one.
  GameObject* otherColliderObject = nullptr;
  // This side's collider and body, and the other side's. A collider or body destroyed in the
  // meantime reads null (only possible in end and exit events); a collider without a Body has
  // a null body.
  Collider* collider = nullptr;
  Collider* otherCollider = nullptr;
  Body* body = nullptr;
  Body* otherBody = nullptr;
  // World point of contact (the mean of the manifold points; for triggers the centre of the
  // overlapping bounds), and the unit normal pointing from this collider towards the other.
  // Both are zero in end, exit and stay events.
  Vec2 point{};
  Vec2 normal{};
  int pointCount = 0;
  // Velocity of the other side minus this side, at the contact point, in world units per second.
  Vec2 relativeVelocity{};
  bool isTrigger = false;
};

}  // namespace ink
