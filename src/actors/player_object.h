// A protected single-body object (a crate, a vase): loses its life on a deadly contact and then
// moves freely.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class PlayerObject : public Component {
  INK_COMPONENT(PlayerObject)

 public:
  bool _life = true;

  void Awake() override { _life = true; }
  void OnContactBegin(const Contact& contact) override;
};

}  // namespace ink
