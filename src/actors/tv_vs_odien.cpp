// The connection end's flag.
#include "actors/tv_vs_odien.h"

#include "actors/tags.h"
#include "platform/physics/contact.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Tests the tag on `otherColliderObject` at each trigger-stay callback; one match is enough to
// keep `connected` raised from then on.
INK_REGISTER_COMPONENT(TVvsOdien);

void TVvsOdien::OnTriggerStay(const Contact& contact) {
  if (contact.otherColliderObject && contact.otherColliderObject->CompareTag(tags::Respawn)) connected = true;
}

}  // namespace ink
