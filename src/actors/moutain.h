// The mountain: `connected` follows whether a protected character touches it, both ways.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Moutain : public Component {
  INK_COMPONENT(Moutain)

 public:
  // True after a character's contact began, false again after one ended. Contacts are not
  // counted: one part leaving clears it even while another part still touches.
  bool connected = false;

  void OnContactBegin(const Contact& contact) override;
  void OnContactEnd(const Contact& contact) override;
};

}  // namespace ink
