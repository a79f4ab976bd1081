// Protected object: a "Finish" contact takes its life and its movement constraints.
#include "actors/player_object.h"

#include "actors/tags.h"
#include "platform/physics/body.h"
#include "platform/physics/contact.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

INK_REGISTER_COMPONENT(PlayerObject);

void PlayerObject::OnContactBegin(const Contact& contact) {
  if (IsDestroying()) return;
  GameObject* other = contact.otherColliderObject ? contact.otherColliderObject : contact.other;
  if (!other || !other->CompareTag(tags::Finish)) return;
  _life = false;
  if (Body* body = gameObject()->GetComponent<Body>()) body->SetConstraints(Constraints::None);
}

}  // namespace ink
