// The pause menu of a running level, opened by the in-game panel's pause control: game time holds
// while it is open, and it leads to resume, replay, the level list, settings or home. Each choice
// goes through the in-game panel's own operation, so an interstitial is offered where a replay
// offers one.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class PauseMenu : public Component {
  INK_COMPONENT(PauseMenu)

 public:
  static inline PauseMenu* instance = nullptr;

  // Shows the menu and holds game time.
  void Open();
  // Hides it and lets game time run again.
  void Resume();
  void RePlay();
  void ShowLevelPanel();
  // The settings popup opens over the menu, which stays open and keeps the game paused.
  void OpenSettings();
  // Ends the attempt and shows the home screen; its play control loads the current level again.
  void GoHome();

  bool open() const;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace ink
