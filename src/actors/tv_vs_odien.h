// One end of a connection the line has to make (the television, its power socket, a helicopter
// and a person): `connected` is raised while a "Respawn" collider stays in its trigger.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class TVvsOdien : public Component {
  INK_COMPONENT(TVvsOdien)

 public:
  // Set once a "Respawn" collider has stayed in the trigger for a physics step; never cleared.
  bool connected = false;

  void OnTriggerStay(const Contact& contact) override;
};

}  // namespace ink
