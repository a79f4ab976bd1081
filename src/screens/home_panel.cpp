// Home screen controls.
#include "screens/home_panel.h"

#include <string>

#include "flow/game_play_controll.h"
#include "flow/game_services.h"
#include "flow/shields.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/ui/text.h"
#include "screens/game_play_panel.h"
#include "screens/setting.h"

namespace ink {

// Switches between the home screen and play, and shows the shield total. PlayLevel hides this
// screen, loads the level and turns the in-game panel on; PauseMenu::GoHome makes the opposite
// switch. The total is recomputed from the preference store whenever the screen is enabled.
INK_REGISTER_COMPONENT(HomePanel);
INK_REGISTER_OPERATION(HomePanel, PlayLevel);
INK_REGISTER_OPERATION(HomePanel, OpenSettingPanel);

void HomePanel::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("ShieldTotal", ShieldTotal);
}

void HomePanel::Awake() { ClaimSingleton(instance, this); }

void HomePanel::OnEnable() {
  if (!ShieldTotal) return;
  GameServices* services = GameServices::Of(scene());
  // Without a GamePlayControll the count covers 0 levels, and without a store the total is 0. The
  // label is singular for exactly 1: "0 shields", "1 shield", "2 shields".
  const int levels = GamePlayControll::instance ? GamePlayControll::instance->MaxLevel : 0;
  const int total = services && services->prefs ? ShieldRecord(*services->prefs).Total(levels) : 0;
  ShieldTotal->SetText(std::to_string(total) + (total == 1 ? " shield" : " shields"));
}

void HomePanel::OnDestroy() { ReleaseSingleton(instance, this); }

void HomePanel::PlayLevel() {
  gameObject()->SetActive(false);
  if (GamePlayControll::instance)
    GamePlayControll::instance->LoadLevel();
  else
    Log::Error("screens", "no GamePlayControll: there is no level to play");
  // GoHome switches off this whole game object, so it has to be turned on again here.
  if (GamePlayPanel::instance) GamePlayPanel::instance->gameObject()->SetActive(true);
}

void HomePanel::OpenSettingPanel() {
  if (Setting::instance)
    Setting::instance->Active();
  else
    Log::Error("screens", "no Setting popup in this scene");
}

}  // namespace ink
