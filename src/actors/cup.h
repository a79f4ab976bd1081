// The cup: touched by a protected character, it flies into the character's hand in 0.1 s, turns
// upright, and is carried by the hand from then on.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Cup : public Component {
  INK_COMPONENT(Cup)

 public:
  void OnContactBegin(const Contact& contact) override;
};

}  // namespace ink
