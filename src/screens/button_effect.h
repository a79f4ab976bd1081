// Press feedback for a button: it shrinks to 80 % of its rest size while the finger is down and
// plays "button", and grows back when the finger lifts. Locked buttons react too.
#pragma once
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/ui/pointer_events.h"

namespace ink {

class ButtonEffect : public Component, public PointerDownHandler, public PointerUpHandler {
  INK_COMPONENT(ButtonEffect)

 public:
  static constexpr float kPressedScale = 0.8f;
  static constexpr float kSeconds = 0.2f;

  void Awake() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  Vec3 restScale() const { return LocalScale; }

 private:
  Vec3 LocalScale{1, 1, 1};  // the scale at creation
};

}  // namespace ink
