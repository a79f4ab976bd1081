// The screen root of what a running level needs: the countdown label and the two result popups.
// The level flow reaches it through FlowHooks (ResultScreens).
#pragma once
#include <string>

#include "flow/flow_hooks.h"
#include "platform/scene/component.h"

namespace ink {

class LostPanel;
class Text;
class VictoryPanel;

class UICanvas : public Component, public ResultScreens {
  INK_COMPONENT(UICanvas)

 public:
  static inline UICanvas* instance = nullptr;

  // Template data.
  Ref<VictoryPanel> victorypanel;
  Ref<LostPanel> lostpanel;
  Ref<Text> TimeText;

  // Shows the victory popup and runs its entrance; `value` is not consulted.
  void VictoryPanelActive(bool value) override;
  // Shows (true) or hides (false) the defeat popup, without its entrance.
  void LostPanelActive(bool value);

  // ResultScreens, for the level flow.
  void SetTimeText(const std::string& text) override;
  void ActivateLostPanel() override;
  void HideResults() override;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace ink
