// The dog: a protected animal that dies on touching a "Finish" object, which also asks for the
// release of the level.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Dog : public Component {
  INK_COMPONENT(Dog)

 public:
  // True from creation until a "Finish" object touches the dog.
  bool Life = true;

  void Awake() override;
  void OnContactBegin(const Contact& contact) override;
};

}  // namespace ink
