// The brain of a protected character: its Life and connected flags, and what a contact does to it
// (kill it, turn it into a limp ragdoll, or mark it connected).
#pragma once
#include "platform/scene/component.h"

namespace ink {

struct Contact;
class StickMan;

class Player : public Component {
  INK_COMPONENT(Player)

 public:
  Player();
  ~Player() override;

  // True while the character lives; only ever goes to false.
  bool Life = true;
  // Set when a vulnerable part touches a "Connect" object or another character's part; never cleared.
  bool connected = false;
  // The ragdoll controller on the same object, taken at creation.
  Ref<StickMan> stickman;
  // Where a cup attaches; some levels count its children.
  Ref<GameObject> Hand;

  // A contact began on one of the character's parts; `connectbody` tells whether that part is
  // vulnerable. The other party is the object of the other collider.
  void OnCollisionDetected(const Contact& contact, bool connectbody);
  // A part entered a trigger.
  void OnTringerDetected(const Contact& contact, bool connectbody);

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  // Contacts on the character's own object count as a vulnerable part.
  void OnContactBegin(const Contact& contact) override;

 private:
  void Kill(bool requestRelease);
  void Died();
  bool died = false;
};

}  // namespace ink
