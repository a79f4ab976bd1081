// Screen root: registration and the start-up wake-up pass.
#include "screens/ui_panel.h"

#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {

INK_REGISTER_COMPONENT(UIPanel);

void UIPanel::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("Home", Home);
  v.Field("StartTable", StartTable);
}

void UIPanel::Awake() {
  // A duplicate still wakes its own screens before its object goes, as the first one did.
  ClaimSingleton(instance, this);

  GameObject& self = *gameObject();
  for (size_t i = 0; i < self.childCount(); ++i) {
    GameObject* screen = self.child(i);
    // A screen the scene left shown may not have woken yet (while the scene is built its creation
    // waits behind this one); hiding it first makes the show below run its creation now.
    if (screen->activeSelf()) screen->SetActive(false);
    screen->SetActive(true);
    screen->SetActive(false);
  }
  if (Home) Home->SetActive(true);
  if (StartTable) StartTable->SetActive(true);
}

void UIPanel::OnDestroy() { ReleaseSingleton(instance, this); }

}  // namespace ink
