// The bullet: on its first contact it vanishes from sight at once and switches itself off 0.1 s
// later (still taking part in physics meanwhile).
#pragma once
#include "platform/scene/component.h"
#include "platform/time/routine.h"

namespace ink {

class Bullet : public Component {
  INK_COMPONENT(Bullet)

 public:
  void OnContactBegin(const Contact& contact) override;

 private:
  Routine Delay();
};

}  // namespace ink
