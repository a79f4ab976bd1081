// The portal's move.
#include "actors/port_move.h"

#include "actors/bullet.h"
#include "actors/player.h"
#include "actors/stick_man.h"
#include "platform/core/log.h"
#include "platform/physics/contact.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"

namespace ink {

// Resolves whatever enters the trigger to a whole character or a bullet, then places it at the
// position of `OutPort`; anything else is ignored.
INK_REGISTER_COMPONENT(PortMove);

void PortMove::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("OutPort", OutPort);
}

void PortMove::OnTriggerEnter(const Contact& contact) {
  GameObject* entering = contact.otherColliderObject;
  if (!entering) return;
  GameObject* exit = OutPort.get();

  GameObject* moved = nullptr;
  if (Player* player = entering->GetComponentInParent<Player>()) {
    // Bodies become dynamic and the joints rigid, so even a limp ragdoll is stiffened again.
    if (player->stickman) player->stickman->LockRigibody();
    moved = player->gameObject();
  } else if (entering->GetComponent<Bullet>()) {
    moved = entering;
  } else {
    return;
  }
  // Tested only once `moved` is set, so unrelated objects cause no warning and the log has a name
  // to print.
  if (!exit) {
    Log::Warning("actors", "portal '", gameObject()->name(), "' has no OutPort; '", moved->name(), "' stays");
    return;
  }
  moved->transform().SetPosition(exit->transform().position());
}

}  // namespace ink
