// The target tank's win.
#include "actors/tank102.h"

#include "actors/tags.h"
#include "flow/level.h"
#include "platform/core/log.h"
#include "platform/physics/contact.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// When something tagged "Respawn" touches the tank, shows the mask and sets `_victory` on the
// Level found through its parents; without a Level the mask still shows and a warning is logged.
INK_REGISTER_COMPONENT(Tank102);

void Tank102::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("mask", mask);
}

void Tank102::OnContactBegin(const Contact& contact) {
  if (!contact.other || !contact.other->CompareTag(tags::Respawn)) return;
  // Template data may leave the mask unset; the win does not depend on it.
  if (mask) mask->SetActive(true);
  if (Level* level = gameObject()->GetComponentInParent<Level>()) {
    level->_victory = true;
  } else {
    Log::Warning("actors", "tank '", gameObject()->name(), "' was hit but has no Level above it");
  }
}

}  // namespace ink
