// Button: a pressable control. A click (press and release over the same button, no drag) runs
// its bindings from the scene file, {target object, component class, operation}, through the
// OperationRegistry, then any listeners added in code. When `pressable` is off it takes no clicks
// and its image is drawn greyed; presses and releases still reach its object's handlers.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ink {

class Image;

struct ClickBinding {
  Ref<GameObject> target;
  std::string component;  // class name, e.g. "HomePanel"
  std::string operation;  // registered operation, e.g. "PlayLevel"
  void Reflect(FieldVisitor& v) {
    v.Field("target", target);
    v.Field("component", component);
    v.Field("operation", operation);
  }
};

class Button final : public Component {
  INK_COMPONENT(Button)
 public:
  // Template fields.
  bool pressable = true;
  std::vector<ClickBinding> onClick;
  Ref<Image> targetGraphic;  // the image that shows the look; the object's own Image when unset
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.62f, 0.62f, 0.62f, 0.55f};

  void Reflect(FieldVisitor& v) override;

  // Runs the bindings and listeners, as a click does; nothing (false) when not pressable or not
  // active and enabled. A binding whose target is gone or lacks the operation is logged and skipped.
  bool Click();
  int AddListener(std::function<void()> fn);
  void RemoveListener(int id);

  // The tint the target image is drawn with now.
  Color CurrentTint() const;
  Image* graphic() const;
  // Set by the UI system while the pointer holds this button down.
  bool isPressed() const { return pressed_; }
  void SetPressedLook(bool on) { pressed_ = on; }

 private:
  struct Listener {
    int id;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
  bool pressed_ = false;
};

}  // namespace ink
