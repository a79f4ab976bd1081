// Store popup: open, close, and a star per granted rewarded video.
#include "screens/store_panel.h"

#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "screens/screen_calls.h"
#include "screens/star_table.h"

namespace ink {

INK_REGISTER_COMPONENT(StorePanel);
INK_REGISTER_OPERATION(StorePanel, Open);
INK_REGISTER_OPERATION(StorePanel, Exit);
INK_REGISTER_OPERATION(StorePanel, AddStar);

void StorePanel::Awake() { ClaimSingleton(instance, this); }

void StorePanel::OnDestroy() { ReleaseSingleton(instance, this); }

void StorePanel::Open() { gameObject()->SetActive(true); }

void StorePanel::Exit() { gameObject()->SetActive(false); }

void StorePanel::AddStar() {
  RequestRewardVideo([](bool granted) {
    if (!granted) return;
    // The balance as it is when the reward arrives, not when it was asked for.
    if (StarTable::instance)
      StarTable::instance->AddStars(1);
    else
      Log::Error("screens", "no StarTable: the earned star is lost");
  });
}

}  // namespace ink
