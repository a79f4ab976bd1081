// The result screen root: registration and the popup switches.
#include "screens/ui_canvas.h"

#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/ui/text.h"
#include "screens/lost_panel.h"
#include "screens/victory_panel.h"

namespace ink {

// Connects the level flow to the result popups: Awake publishes this object as the results hook,
// and the flow's calls then arrive through ResultScreens. A missing popup is logged by the two
// calls that start a result and skipped quietly by those that only switch visibility.
INK_REGISTER_COMPONENT(UICanvas);

void UICanvas::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("victorypanel", victorypanel);
  v.Field("lostpanel", lostpanel);
  v.Field("TimeText", TimeText);
}

void UICanvas::Awake() {
  // A duplicate stops here, so it cannot replace the first canvas in the hook.
  if (!ClaimSingleton(instance, this)) return;
  FlowHooks::Of(scene()).results.Set(this);
}

void UICanvas::OnDestroy() { ReleaseSingleton(instance, this); }

void UICanvas::VictoryPanelActive(bool) {
  if (!victorypanel) {
    Log::Error("screens", "UICanvas has no victory popup");
    return;
  }
  // Switched on before Active, so the entrance starts on a shown popup.
  victorypanel->gameObject()->SetActive(true);
  victorypanel->Active();
}

void UICanvas::LostPanelActive(bool value) {
  if (lostpanel) lostpanel->gameObject()->SetActive(value);
}

void UICanvas::SetTimeText(const std::string& text) {
  if (TimeText) TimeText->SetText(text);
}

void UICanvas::ActivateLostPanel() {
  if (!lostpanel) {
    Log::Error("screens", "UICanvas has no defeat popup");
    return;
  }
  // Unlike the victory path, this does not switch the popup's object on itself.
  lostpanel->Active();
}

void UICanvas::HideResults() {
  if (victorypanel) victorypanel->gameObject()->SetActive(false);
  if (lostpanel) lostpanel->gameObject()->SetActive(false);
}

}  // namespace ink
