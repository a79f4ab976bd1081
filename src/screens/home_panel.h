// The home screen: play starts the current level in the in-game panel; settings opens the
// settings popup. It also shows how many ink shields the player has earned in all.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class Text;

class HomePanel : public Component {
  INK_COMPONENT(HomePanel)

 public:
  static inline HomePanel* instance = nullptr;

  // Hides the home screen, loads the current level and shows the in-game panel.
  void PlayLevel();
  void OpenSettingPanel();

  // Template data: the label of the shield total ("12 shields").
  Ref<Text> ShieldTotal;

  void Reflect(FieldVisitor& v) override;
  // Each showing counts the shields again (a menu's home leads back here after new wins).
  void OnEnable() override;
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace ink
