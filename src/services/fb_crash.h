// Crash-reporting start-up: once per start, after the service has confirmed that what it needs on
// the device is in place.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class FBCrash : public Component {
  INK_COMPONENT(FBCrash)

 public:
  // Asks the service to check (and fix where it can) its dependencies. The continuation may run on
  // a worker thread: it touches no game state, it only starts the service or logs why not.
  void Start() override;
};

}  // namespace ink
