// Skip confirmation.
#include "screens/skip_confirm.h"

#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/ui/text.h"
#include "screens/game_play_panel.h"
#include "screens/star_table.h"

namespace ink {

// Puts a yes/no question in front of a level skip. Ask writes the price line from the star balance
// of that moment and shows the popup; Yes closes it and hands over to GamePlayPanel, while No only
// closes it. No star is taken here.
INK_REGISTER_COMPONENT(SkipConfirm);
INK_REGISTER_OPERATION(SkipConfirm, Ask);
INK_REGISTER_OPERATION(SkipConfirm, Yes);
INK_REGISTER_OPERATION(SkipConfirm, No);

void SkipConfirm::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("PriceText", PriceText);
}

void SkipConfirm::Awake() { ClaimSingleton(instance, this); }

void SkipConfirm::OnDestroy() { ReleaseSingleton(instance, this); }

void SkipConfirm::Ask() {
  // With no StarTable the balance is taken as 0.
  const int stars = StarTable::instance ? StarTable::instance->StarCount() : 0;
  if (PriceText)
    PriceText->SetText(stars >= GamePlayPanel::kPrice ? "It costs 1 star." : "You will watch a short video.");
  gameObject()->SetActive(true);
}

void SkipConfirm::Yes() {
  // Closed first, so the question is already hidden when NextLevel runs.
  gameObject()->SetActive(false);
  if (GamePlayPanel::instance)
    GamePlayPanel::instance->NextLevel();
  else
    Log::Error("screens", "no GamePlayPanel: the level cannot be skipped");
}

void SkipConfirm::No() { gameObject()->SetActive(false); }

}  // namespace ink
