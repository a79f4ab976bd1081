// Progress store on the preference store, with its analytics and rating side effects.
#include "flow/datacontroll.h"

#include <string>

#include "flow/flow_hooks.h"
#include "flow/game_services.h"
#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/services/analytics_service.h"

namespace ink {

// Keeps two integers in the preference store and reports when the higher one rises. SetLevel goes
// through ReachLevel, which calls SetMaxLevel only for a new maximum, so replaying a lower level
// sends no event. The store is looked up again at every call and no level is cached here.
INK_REGISTER_COMPONENT(Datacontroll);

void Datacontroll::Awake() { ClaimSingleton(instance, this); }

void Datacontroll::OnDestroy() { ReleaseSingleton(instance, this); }

PreferenceStore* Datacontroll::Store() const {
  GameServices* services = GameServices::Of(scene());
  PreferenceStore* store = services ? services->prefs : nullptr;
  // Every read and write passes here, so the flag limits the error to one per component; it is
  // mutable because the getters are const.
  if (!store && !reportedMissingStore_) {
    reportedMissingStore_ = true;
    Log::Error("flow", "no preference store in this scene: progress reads as level 1 and is not saved");
  }
  return store;
}

int Datacontroll::Level() const {
  PreferenceStore* store = Store();
  return store ? store->GetInt(kLevelKey, 1) : 1;
}

int Datacontroll::MaxLevel() const {
  PreferenceStore* store = Store();
  return store ? store->GetInt(kMaxLevelKey, 1) : 1;
}

void Datacontroll::SetLevel(int value) {
  if (PreferenceStore* store = Store()) store->SetInt(kLevelKey, value);
  ReachLevel(value);
}

void Datacontroll::ReachLevel(int value) {
  // With a maximum of 5, a value of 5 does nothing, while 6 is stored, reported as "level_6" and
  // triggers the rating check.
  if (MaxLevel() < value) SetMaxLevel(value);
}

void Datacontroll::SetMaxLevel(int value) {
  if (PreferenceStore* store = Store()) store->SetInt(kMaxLevelKey, value);

  const std::string event = "level_" + std::to_string(value);
  if (GameServices* services = GameServices::Of(scene())) {
    if (services->hub.analytics) services->hub.analytics->LogEvent(event, "level", 1);
    if (services->hub.reporter) services->hub.reporter->ReportEvent(event);
  }
  if (value % 6 == 0)
    if (RatingCheck* rating = FlowHooks::Rating(scene())) rating->CheckRate();
}

}  // namespace ink
