// Star balance on the preference store, its counter and the way to the store.
#include "screens/star_table.h"

#include <limits>
#include <string>

#include "flow/game_services.h"
#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/ui/text.h"
#include "screens/game_play_panel.h"
#include "screens/store_panel.h"

namespace ink {

// Keeps the star balance in the preference store and mirrors it on the counter. No copy is cached:
// StarCount reads the store on each call, and AddStars goes through SetStarCount, so both ways of
// changing the balance save it, redraw the counter and notify GamePlayPanel.
INK_REGISTER_COMPONENT(StarTable);
INK_REGISTER_OPERATION(StarTable, OpenStore);

void StarTable::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("StarValueText", StarValueText);
}

void StarTable::Awake() {
  ClaimSingleton(instance, this);
  // Also on a duplicate, whose counter would otherwise show its template text until it goes.
  ShowCount(StarCount());
}

void StarTable::OnDestroy() { ReleaseSingleton(instance, this); }

int StarTable::StarCount() const {
  GameServices* services = GameServices::Of(scene());
  return services && services->prefs ? services->prefs->GetInt(kStarKey, 0) : 0;
}

// Saving comes before CheckValue, so a StarCount call made from there gets the new balance. With
// no store the counter still shows the value, but StarCount goes on returning 0.
void StarTable::SetStarCount(int value) {
  GameServices* services = GameServices::Of(scene());
  if (services && services->prefs)
    services->prefs->SetInt(kStarKey, value);
  else
    Log::Error("screens", "no preference store in this scene: the star balance is not saved");
  ShowCount(value);
  if (GamePlayPanel::instance) GamePlayPanel::instance->CheckValue();
}

void StarTable::AddStars(int count) {
  int have = StarCount();
  int sum = 0;
  // Plain signed addition would be undefined on overflow. The sign of count picks the end to stop
  // at: 2147483647 plus 1 stays 2147483647.
  if (__builtin_add_overflow(have, count, &sum))
    sum = count > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  SetStarCount(sum);
}

void StarTable::ShowCount(int value) {
  if (StarValueText) StarValueText->SetText(std::to_string(value));
}

void StarTable::OpenStore() {
  if (StorePanel::instance)
    StorePanel::instance->Open();
  else
    Log::Error("screens", "no StorePanel: the store cannot open");
}

}  // namespace ink
