// The dog's death.
#include "actors/dog.h"

#include "actors/tags.h"
#include "flow/game_play_controll.h"
#include "platform/physics/contact.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

INK_REGISTER_COMPONENT(Dog);

void Dog::Awake() { Life = true; }

void Dog::OnContactBegin(const Contact& contact) {
  if (!contact.other || !contact.other->CompareTag(tags::Finish)) return;
  Life = false;
  // Releases the level unless it was released already.
  if (GamePlayControll::instance) GamePlayControll::instance->CheckVictory();
}

}  // namespace ink
