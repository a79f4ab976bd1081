// The house's flag.
#include "actors/house.h"

#include "actors/player_path.h"
#include "platform/physics/contact.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

INK_REGISTER_COMPONENT(House);

// Only the touching object itself counts, not its parents: a body part, not what it carries.
void House::OnContactBegin(const Contact& contact) {
  if (contact.other && contact.other->GetComponent<PlayerPath>()) connected = true;
}

}  // namespace ink
