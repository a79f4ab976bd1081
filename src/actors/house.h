// The house: raises `connected` once a body part of a protected character touches it.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class House : public Component {
  INK_COMPONENT(House)

 public:
  // Set once an object carrying a PlayerPath has touched the house; never cleared.
  bool connected = false;

  void OnContactBegin(const Contact& contact) override;
};

}  // namespace ink
