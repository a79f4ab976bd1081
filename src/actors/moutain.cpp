// The mountain's flag.
#include "actors/moutain.h"

#include "actors/player.h"
#include "platform/physics/contact.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Narrows contact events to those with a protected character and mirrors their begin and end in
// one flag.
INK_REGISTER_COMPONENT(Moutain);

namespace {
// The search goes upward, so touching an arm below the Player counts; a contact without an object
// does not.
bool IsCharacter(const Contact& contact) {
  return contact.other && contact.other->GetComponentInParent<Player>();
}
}  // namespace

void Moutain::OnContactBegin(const Contact& contact) {
  if (IsCharacter(contact)) connected = true;
}

void Moutain::OnContactEnd(const Contact& contact) {
  if (IsCharacter(contact)) connected = false;
}

}  // namespace ink
