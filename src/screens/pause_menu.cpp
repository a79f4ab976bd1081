// Pause menu: holding game time, and the five ways out.
#include "screens/pause_menu.h"

#include "flow/game_play_controll.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "screens/game_play_panel.h"
#include "screens/home_panel.h"
#include "screens/setting.h"

namespace ink {

// Freezes game time while the menu is shown, using the scene's time scale. The menu's own active
// flag is the only record of being open. Replay, level list and home call Resume first, so time
// runs again before the next screen or level takes over; settings leaves the pause in place.
INK_REGISTER_COMPONENT(PauseMenu);
INK_REGISTER_OPERATION(PauseMenu, Open);
INK_REGISTER_OPERATION(PauseMenu, Resume);
INK_REGISTER_OPERATION(PauseMenu, RePlay);
INK_REGISTER_OPERATION(PauseMenu, ShowLevelPanel);
INK_REGISTER_OPERATION(PauseMenu, OpenSettings);
INK_REGISTER_OPERATION(PauseMenu, GoHome);

void PauseMenu::Awake() { ClaimSingleton(instance, this); }

void PauseMenu::OnDestroy() {
  // A menu that goes away must not leave the game frozen.
  if (open()) scene().time().timeScale = 1;
  ReleaseSingleton(instance, this);
}

// Reads this object's own flag, so hiding the menu by other means than Resume would make it count
// as closed while time stays stopped.
bool PauseMenu::open() const { return gameObject()->activeSelf(); }

void PauseMenu::Open() {
  gameObject()->SetActive(true);
  scene().time().timeScale = 0;
}

void PauseMenu::Resume() {
  gameObject()->SetActive(false);
  // Sets the scale to 1 rather than to the value it had before Open.
  scene().time().timeScale = 1;
}

void PauseMenu::RePlay() {
  Resume();
  if (GamePlayPanel::instance) GamePlayPanel::instance->RePlay();
}

void PauseMenu::ShowLevelPanel() {
  Resume();
  if (GamePlayPanel::instance) GamePlayPanel::instance->ShowLevelPanel();
}

void PauseMenu::OpenSettings() {
  if (Setting::instance)
    Setting::instance->Active();
  else
    Log::Error("screens", "no Setting popup in this scene");
}

void PauseMenu::GoHome() {
  Resume();
  // The level is unloaded before the screens are swapped, so no attempt keeps running behind the
  // home screen.
  if (GamePlayControll::instance) GamePlayControll::instance->UnloadLevel();
  if (GamePlayPanel::instance) GamePlayPanel::instance->gameObject()->SetActive(false);
  if (HomePanel::instance)
    HomePanel::instance->gameObject()->SetActive(true);
  else
    Log::Error("screens", "no HomePanel: there is no home screen to go to");
}

}  // namespace ink
