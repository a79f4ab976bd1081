// The arrow: sticks in a protected character it hits and rides along with that part; hitting
// anything else, it drops and tumbles at half gravity.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Body;

class Arow : public Component {
  INK_COMPONENT(Arow)

 public:
  void Awake() override;
  void OnContactBegin(const Contact& contact) override;

 private:
  Ref<Body> bd;  // the arrow's own body
};

}  // namespace ink
