// The switch-off prop's two rules.
#include "actors/destroy_on_finish.h"

#include "actors/tags.h"
#include "platform/physics/contact.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Switches the object off through either of two callbacks: a contact needs a "Finish" tag on the
// other object, while a trigger entry is not checked at all.
INK_REGISTER_COMPONENT(DestroyOnFinish);

void DestroyOnFinish::OnContactBegin(const Contact& contact) {
  if (contact.other && contact.other->CompareTag(tags::Finish)) gameObject()->SetActive(false);
}

void DestroyOnFinish::OnTriggerEnter(const Contact&) { gameObject()->SetActive(false); }

}  // namespace ink
