// The ball's flag.
#include "actors/ball.h"

#include "actors/tags.h"
#include "platform/physics/contact.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Latches `connected` from trigger entries, testing the tag on the entering collider's own object
// rather than on `contact.other`; a null object is ignored.
INK_REGISTER_COMPONENT(Ball);

void Ball::OnTriggerEnter(const Contact& contact) {
  if (contact.otherColliderObject && contact.otherColliderObject->CompareTag(tags::Connect)) connected = true;
}

}  // namespace ink
