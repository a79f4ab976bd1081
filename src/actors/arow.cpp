// The arrow's impact: stick in a character's part, or fall.
#include "actors/arow.h"

#include "actors/player.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

INK_REGISTER_COMPONENT(Arow);

void Arow::Awake() { bd = gameObject()->GetComponent<Body>(); }

void Arow::OnContactBegin(const Contact& contact) {
  Body* body = bd.get();
  GameObject* other = contact.other;
  // A thing the arrow carries (a second arrow stuck in this one) cannot become its carrier.
  if (!body || !other || other->IsChildOf(gameObject())) return;

  if (!other->GetComponentInParent<Player>()) {
    body->SetBodyType(BodyType::Dynamic);
    body->SetConstraints(Constraints::None);
    body->SetGravityScale(0.5f);
    return;
  }

  // Stuck: carried by the part it hit. The spin goes too, or a kinematic arrow would keep turning.
  body->SetBodyType(BodyType::Kinematic);
  body->SetVelocity({0, 0});
  body->SetAngularVelocity(0);
  if (BoxCollider* box = gameObject()->GetComponent<BoxCollider>()) box->SetEnabled(false);
  gameObject()->SetParent(other, true);
  transform().SetLocalPosition({0, 0, 0});
}

}  // namespace ink
