// Button press feedback.
#include "screens/button_effect.h"

#include "platform/scene/registry.h"
#include "platform/time/tween.h"
#include "screens/audio_controll.h"

namespace ink {

INK_REGISTER_COMPONENT(ButtonEffect);

void ButtonEffect::Awake() { LocalScale = transform().localScale(); }

void ButtonEffect::OnPointerDown(const PointerEventData&) {
  // Always from the recorded rest size, so repeated presses never shrink it further.
  Tween::Scale(this, LocalScale * kPressedScale, kSeconds);
  if (AudioControll::instance) AudioControll::instance->PlaySound("button");
}

void ButtonEffect::OnPointerUp(const PointerEventData&) {
  // The press tween is left running: both last kSeconds, so this one ends last.
  Tween::Scale(this, LocalScale, kSeconds);
}

}  // namespace ink
