// The spinner: turns its object about the vertical axis at 100 degrees per second.
#pragma once
#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace ink {

class Rotate : public Component {
  INK_COMPONENT(Rotate)

 public:
  static constexpr float kDegreesPerSecond = 100;

  // The orientation written each frame (Euler degrees); y keeps growing past 360.
  Vec3 currentAngle() const { return angle; }

  void Start() override;
  void Update() override;

 private:
  Vec3 angle{};
};

}  // namespace ink
