// The switch-off prop: deactivates its own object when a "Finish" object touches it, or when
// anything enters its trigger. It is only switched off, never destroyed.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class DestroyOnFinish : public Component {
  INK_COMPONENT(DestroyOnFinish)

 public:
  void OnContactBegin(const Contact& contact) override;
  void OnTriggerEnter(const Contact& contact) override;
};

}  // namespace ink
