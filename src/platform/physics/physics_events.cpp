// Contact and trigger pairs after the engine has found them: the end of pairs, stays, and
// delivery to the components.
#include "platform/physics/physics_world_impl.h"

namespace ink {

void PhysicsWorld::Impl::Notify(GameObject* target, EventKind kind, const Contact& c) {
  // Components added by a handler wait for the next event.
  size_t n = target->componentCount();
  for (size_t i = 0; i < n && i < target->componentCount(); ++i) {
    Component* comp = target->component(i);
    if (!comp->IsActiveAndEnabled()) continue;  // also stops a handler's own object once it is switched off
    switch (kind) {
      case EventKind::ContactBegin:
        comp->OnContactBegin(c);
        break;
      case EventKind::ContactEnd:
        comp->OnContactEnd(c);
        break;
      case EventKind::TriggerEnter:
        comp->OnTriggerEnter(c);
        break;
      case EventKind::TriggerStay:
        comp->OnTriggerStay(c);
        break;
      case EventKind::TriggerExit:
        comp->OnTriggerExit(c);
        break;
    }
  }
}

void PhysicsWorld::Impl::Deliver() {
  delivering = true;
  // Index loop: handlers may cause more events (a body switched off ends its contacts).
  for (size_t i = 0; i < events.size(); ++i) {
    Event e = std::move(events[i]);
    for (int s = 0; s < 2; ++s) {
      const EventSide& me = e.side[s];
      const EventSide& them = e.side[1 - s];
      GameObject* own = me.colliderObject.get();
      GameObject* other = them.hadBody ? them.bodyObject.get() : them.colliderObject.get();
      if (!own || !other) continue;
      Contact c;
      c.other = other;
      c.otherColliderObject = them.colliderObject.get() ? them.colliderObject.get() : other;
      c.collider = me.collider.get();
      c.otherCollider = them.collider.get();
      c.body = me.body.get();
      c.otherBody = them.body.get();
      c.point = e.point;
      c.normal = s == 0 ? e.normal : -e.normal;
      c.pointCount = e.pointCount;
      c.relativeVelocity = s == 0 ? e.relativeVelocity : -e.relativeVelocity;
      c.isTrigger = e.trigger;
      Notify(own, e.kind, c);
      GameObject* bodyObject = me.hadBody ? me.bodyObject.get() : nullptr;
      if (bodyObject && bodyObject != own) Notify(bodyObject, e.kind, c);
    }
  }
  events.clear();
  delivering = false;
}

// A collider leaving the world ends every pair it still has (those waiting on a rebuild).
void PhysicsWorld::Impl::EndPairsOf(Collider* c) {
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second.a == c || it->second.b == c) {
      QueueEnd(it->second);
      if (it->second.trigger) --triggerPairs;
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
}

void PhysicsWorld::Impl::ResolveTentative() {
  if (!anyTentative) return;
  anyTentative = false;
  for (auto it = pairs.begin(); it != pairs.end();) {
    Pair& p = it->second;
    if (p.tentative) {
      if (p.count == 0) {
        QueueEnd(p);
        if (p.trigger) --triggerPairs;
        it = pairs.erase(it);
        continue;
      }
      p.tentative = false;
    }
    ++it;
  }
}

void PhysicsWorld::Impl::QueueStays() {
  if (triggerPairs == 0) return;
  for (auto& [key, p] : pairs)
    if (p.trigger && p.count > 0 && p.begunStep != stepIndex)
      events.push_back(MakeEvent(p, EventKind::TriggerStay));
}

}  // namespace ink
