// Body part relay: contacts and trigger entries of one part go to its character.
#include "actors/player_path.h"

#include "actors/player.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

INK_REGISTER_COMPONENT(PlayerPath);

void PlayerPath::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  // "type" names the class in a template entry, so the field is read as "partType".
  v.Field("partType", type);
}

void PlayerPath::Awake() { conectbody = type == Type::ConnectBody; }

void PlayerPath::OnContactBegin(const Contact& contact) {
  if (Player* player = gameObject()->GetComponentInParent<Player>())
    player->OnCollisionDetected(contact, conectbody);
}

void PlayerPath::OnTriggerEnter(const Contact& contact) {
  if (Player* player = gameObject()->GetComponentInParent<Player>())
    player->OnTringerDetected(contact, conectbody);
}

}  // namespace ink
