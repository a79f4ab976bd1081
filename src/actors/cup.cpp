// The cup's flight to the hand.
#include "actors/cup.h"

#include "actors/player.h"
#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/time/tween.h"

namespace ink {

INK_REGISTER_COMPONENT(Cup);

namespace {
constexpr float kFlight = 0.1f;  // seconds to reach the hand
}

void Cup::OnContactBegin(const Contact& contact) {
  Player* player = contact.other ? contact.other->GetComponentInParent<Player>() : nullptr;
  if (!player) return;
  GameObject* hand = player->Hand.get();
  if (!hand) {
    Log::Warning("actors", "cup '", gameObject()->name(), "': character '", player->gameObject()->name(),
                 "' has no Hand; the cup stays where it is");
    return;
  }

  if (PolygonCollider* shape = gameObject()->GetComponent<PolygonCollider>()) shape->SetEnabled(false);
  if (Body* body = gameObject()->GetComponent<Body>()) {
    body->SetBodyType(BodyType::Kinematic);
    // A kinematic body keeps its velocity; the cup must stop where the tween and the hand put it.
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
  }
  Ref<GameObject> handRef(hand);
  Ref<GameObject> self(gameObject());
  Tween::Move(this, hand->transform().position(), kFlight).OnComplete([handRef, self] {
    if (handRef && self) self->SetParent(handRef.get(), true);
  });
  Tween::Rotate(this, {0, 0, 0}, kFlight);
}

}  // namespace ink
