// Button: click bindings through the operation registry, listeners, and the tint for its look.
#include "platform/ui/button.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/ui/image.h"

namespace ink {

// Turns a click into calls and picks the look to go with it. Click works on copies of the bindings
// and listeners, so callbacks can change either list while it runs. The tint is computed on
// request from the current flags, so no colour needs refreshing when they change.
INK_REGISTER_COMPONENT(Button);

void Button::Reflect(FieldVisitor& v) {
  v.Field("pressable", pressable);
  v.Field("onClick", onClick);
  v.Field("targetGraphic", targetGraphic);
  v.Field("normalColor", normalColor);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
}

bool Button::Click() {
  if (!pressable || !IsActiveAndEnabled()) return false;
  // Copies: an operation may change this button's bindings or listeners.
  std::vector<ClickBinding> bindings = onClick;
  for (size_t i = 0; i < bindings.size(); ++i) {
    const ClickBinding& b = bindings[i];
    GameObject* target = b.target.get();
    if (!target || target->IsDestroying()) {
      Log::Error("ui", "button ", gameObject()->name(), ": click binding ", i, " (", b.component, ".",
                 b.operation, ") has no target");
      continue;
    }
    OperationRegistry::Get().Call(*target, b.component, b.operation);  // logs its own failures
  }
  // Copied only after the bindings ran, so a listener added by an operation still fires in this
  // click, while one added by another listener waits for the next.
  std::vector<Listener> listeners = listeners_;
  for (auto& l : listeners)
    if (l.fn) l.fn();
  return true;
}

int Button::AddListener(std::function<void()> fn) {
  int id = nextListener_++;
  listeners_.push_back({id, std::move(fn)});
  return id;
}

void Button::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

Image* Button::graphic() const {
  if (Image* img = targetGraphic.get()) return img;
  return gameObject() ? gameObject()->GetComponent<Image>() : nullptr;
}

Color Button::CurrentTint() const {
  // Tested before the pressed flag, so a button switched off while held shows the disabled colour.
  if (!pressable) return disabledColor;
  if (pressed_) return pressedColor;
  return normalColor;
}

}  // namespace ink
