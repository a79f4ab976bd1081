// Stick figure states: which joints hold and whether the bodies move.
#include "actors/stick_man.h"

#include "platform/physics/body.h"
#include "platform/physics/joint.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Switches a figure between physical states by going through three lists that Awake fills once:
// bodies, hinges and fixed joints. Parts added or activated later are not in the lists, so the
// state changes do not reach them. Each entry is a Ref tested before use, so an empty one is
// skipped.
INK_REGISTER_COMPONENT(StickMan);

StickMan::StickMan() = default;
StickMan::~StickMan() = default;

void StickMan::Awake() {
  // Active descendants only, in hierarchy order, as the figure is built.
  for (Body* b : gameObject()->GetComponentsInChildren<Body>()) Rigs.emplace_back(b);
  // Joints are only collected here; Start is what first sets which kind holds.
  for (HingeJoint* j : gameObject()->GetComponentsInChildren<HingeJoint>()) joints.emplace_back(j);
  for (FixedJoint* j : gameObject()->GetComponentsInChildren<FixedJoint>()) fixedhoints.emplace_back(j);
  for (Ref<Body>& b : Rigs)
    if (b) b->SetBodyType(BodyType::Kinematic);
}

void StickMan::Start() { LockAllRigibody(); }

void StickMan::LockAllRigibody() {
  for (Ref<HingeJoint>& j : joints)
    if (j) j->SetEnabled(false);
  for (Ref<FixedJoint>& j : fixedhoints)
    if (j) j->SetEnabled(true);
  for (Ref<Body>& b : Rigs)
    if (b) b->SetBodyType(BodyType::Kinematic);
}

// Differs from LockAllRigibody only in the body type: dynamic bodies respond to gravity and
// forces, kinematic ones do not.
void StickMan::LockRigibody() {
  for (Ref<HingeJoint>& j : joints)
    if (j) j->SetEnabled(false);
  for (Ref<FixedJoint>& j : fixedhoints)
    if (j) j->SetEnabled(true);
  for (Ref<Body>& b : Rigs)
    if (b) b->SetBodyType(BodyType::Dynamic);
}

void StickMan::UnLockRigibody() {
  for (Ref<Body>& b : Rigs)
    if (b) b->SetBodyType(BodyType::Dynamic);
  for (Ref<HingeJoint>& j : joints)
    if (j) j->SetEnabled(true);
  for (Ref<FixedJoint>& j : fixedhoints)
    if (j) j->SetEnabled(false);
}

void StickMan::SetGravityScale(float value) {
  for (Ref<Body>& b : Rigs)
    if (b) b->SetGravityScale(value);
}

// Looks the body up afresh instead of using `Rigs`, and leaves the joints and the other bodies in
// their current state; without a body on this object it does nothing.
void StickMan::UnlockBaseRigibody() {
  if (Body* own = gameObject()->GetComponent<Body>()) {
    own->SetBodyType(BodyType::Dynamic);
    own->SetSimulated(true);
  }
}

}  // namespace ink
