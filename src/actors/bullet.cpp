// The bullet's impact.
#include "actors/bullet.h"

#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

INK_REGISTER_COMPONENT(Bullet);

namespace {
constexpr float kVanishDelay = 0.1f;  // seconds from the hit to the object switching off
}

void Bullet::OnContactBegin(const Contact&) {
  if (SpriteRenderer* sprite = gameObject()->GetComponent<SpriteRenderer>()) sprite->SetEnabled(false);
  StartRoutine(Delay());
}

Routine Bullet::Delay() {
  co_await WaitSeconds(kVanishDelay);
  gameObject()->SetActive(false);
}

}  // namespace ink
