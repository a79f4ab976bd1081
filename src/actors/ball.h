// The ball: raises `connected` once a "Connect"-tagged collider has entered its trigger.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Ball : public Component {
  INK_COMPONENT(Ball)

 public:
  // Set once a "Connect" collider entered the ball's trigger; never cleared.
  bool connected = false;

  void OnTriggerEnter(const Contact& contact) override;
};

}  // namespace ink
