// The home screen: play starts the current level in the in-game panel; settings opens the
// settings popup.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class HomePanel : public Component {
  INK_COMPONENT(HomePanel)

 public:
  static inline HomePanel* instance = nullptr;

  // Hides the home screen, loads the current level and shows the in-game panel.
  void PlayLevel();
  void OpenSettingPanel();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace ink
