// Protected character: the contact table and the death sound.
#include "actors/player.h"

#include "actors/player_path.h"
#include "actors/stick_man.h"
#include "actors/tags.h"
#include "flow/flow_hooks.h"
#include "flow/game_play_controll.h"
#include "platform/physics/body.h"
#include "platform/physics/contact.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

INK_REGISTER_COMPONENT(Player);

Player::Player() = default;
Player::~Player() = default;

void Player::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("Hand", Hand);
}

void Player::Awake() {
  Life = true;
  stickman = gameObject()->GetComponent<StickMan>();
}

void Player::Start() {
  died = false;
  if (stickman) stickman->LockAllRigibody();
}

void Player::OnContactBegin(const Contact& contact) { OnCollisionDetected(contact, true); }

void Player::Kill(bool requestRelease) {
  Life = false;
  Died();
  if (stickman) stickman->UnLockRigibody();
  if (requestRelease && GamePlayControll::instance) GamePlayControll::instance->CheckVictory();
}

void Player::OnCollisionDetected(const Contact& contact, bool connectbody) {
  // A character whose level is being unloaded (destroyed, gone at the end of the frame) no longer
  // takes part: it must not release the level that replaces it.
  if (IsDestroying()) return;
  GameObject* other = contact.otherColliderObject ? contact.otherColliderObject : contact.other;
  if (!other) return;
  // Two parts of this same figure touching (a raised arm against the head, a knee against an arm
  // when the figure is jolted) is no contact with the world: it neither limps nor kills it. What
  // is only carried by the figure, such as an arrow stuck in an arm, still counts.
  const bool ownPart = (other->GetComponent<PlayerPath>() || other->GetComponent<Player>()) &&
                       other->GetComponentInParent<Player>() == this;
  if (ownPart) return;

  if ((other->CompareTag(tags::Finish) || other->CompareTag(tags::Bullet)) && connectbody) {
    Kill(true);
  } else if (other->CompareTag(tags::Rig) && connectbody) {
    Body* body = other->GetComponent<Body>();
    if (body && body->velocity().Length() > tags::kRigDeadlySpeed) Kill(false);
  } else if (!connectbody) {
    if (stickman) stickman->UnLockRigibody();
  } else if (other->CompareTag(tags::Unlock)) {
    if (stickman) stickman->UnLockRigibody();
  } else if (other->CompareTag(tags::Connect)) {
    connected = true;
  } else if (other->CompareTag(tags::Player)) {
    Player* owner = other->GetComponentInParent<Player>();
    // A part of this same figure does not connect it. A "Player" part without a character above
    // it is a data error; it connects nothing.
    if (owner && owner != this) connected = true;
  }
}

void Player::OnTringerDetected(const Contact& contact, bool connectbody) {
  if (IsDestroying()) return;
  GameObject* other = contact.otherColliderObject ? contact.otherColliderObject : contact.other;
  if (other && other->CompareTag(tags::Finish) && connectbody) Kill(true);
}

void Player::Died() {
  if (died) return;
  died = true;
  if (SoundBoard* sound = FlowHooks::Sound(scene())) sound->PlaySound("lose");
}

}  // namespace ink
