// Asks for a target frame rate of 120 on the game's first frame; shows nothing.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class FPSDisplay : public Component {
  INK_COMPONENT(FPSDisplay)

 public:
  static constexpr int kTargetFrameRate = 120;
  void Start() override;
};

}  // namespace ink
