// The root of the full-screen screens and popups. At creation it wakes every screen under it once,
// so that each registers its instance while hidden, and then shows the home screen and StartTable.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class UIPanel : public Component {
  INK_COMPONENT(UIPanel)

 public:
  static inline UIPanel* instance = nullptr;

  // Template data: shown at start together with the home screen; no screen hides it again.
  Ref<GameObject> StartTable;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  Ref<GameObject> Home;
};

}  // namespace ink
