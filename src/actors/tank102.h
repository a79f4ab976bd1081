// The target tank: touched by the harmless line ("Respawn"), it shows its mask and wins its level.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Tank102 : public Component {
  INK_COMPONENT(Tank102)

 public:
  void Reflect(FieldVisitor& v) override;
  void OnContactBegin(const Contact& contact) override;

 private:
  Ref<GameObject> mask;  // shown when the tank is hit (template data)
};

}  // namespace ink
