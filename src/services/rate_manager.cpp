// In-app review preparation and launch, with the store listing as the fallback.
#include "services/rate_manager.h"

#include <utility>

#include "flow/game_services.h"
#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/time/pending.h"
#include "services/store_listing.h"

namespace ink {

// Requests a review ahead of time, keeps its handle in a member and spends that handle on a later
// launch. Control starts with a delayed call that runs the preparation routine; showing is a
// separate routine that meets it only through the stored service pointer and handle. Showing never
// requests a review itself, so a call before preparation has succeeded ends at the store listing.
INK_REGISTER_COMPONENT(RateManager);
INK_REGISTER_OPERATION(RateManager, ShowTheReview);
INK_REGISTER_OPERATION(RateManager, ClickRateMe);
INK_REGISTER_OPERATION(RateManager, DelayLoadReview);

namespace {
constexpr const char* kSub = "rate";
}

void RateManager::Start() {
  Invoke(kPrepareDelay, [this] { DelayLoadReview(); });
}

void RateManager::DelayLoadReview() {
  StartRoutine(
      StartReview([](bool ready) { Log::Info(kSub, "Is ready Review : ", ready ? "True" : "False"); }));
}

// An empty callback is allowed; otherwise it is called once, with false on either early exit.
Routine RateManager::StartReview(std::function<void(bool)> callback) {
  GameServices* services = GameServices::Of(scene());
  _reviewManager = services ? services->hub.review : nullptr;
  if (!_reviewManager) {
    Log::Error(kSub, "no in-app review service in this scene");
    if (callback) callback(false);
    Log::Info(kSub, "REVIEW FAIL");
    co_return;
  }
  Pending<ReviewRequestResult> request;
  _reviewManager->RequestReview(request.Completer());
  ReviewRequestResult prepared = co_await request;
  if (!prepared.ok) {
    Log::Info(kSub, "review flow not prepared: ", prepared.error);
    if (callback) callback(false);
    Log::Info(kSub, "REVIEW FAIL");
    co_return;
  }
  // Stored only on success, so a failed request leaves an earlier unused handle in place.
  _reviewInfo = prepared.handle;
  if (callback) callback(true);
  Log::Info(kSub, "REVIEW TRUE");
}

void RateManager::ShowTheReview() {
  Log::Info(kSub, "co chay rate");
  StartRoutine(ShowReview());
}

Routine RateManager::ShowReview() {
  Log::Info(kSub, "REVIEW 1");
  // Cleared as the launch starts, not after it: a second request while this launch runs must not
  // launch the same review again.
  std::optional<ReviewHandle> review = std::exchange(_reviewInfo, std::nullopt);
  bool launched = false;
  // Both are checked because a later preparation that finds no service nulls the pointer but keeps
  // the handle.
  if (_reviewManager && review) {
    Pending<bool> launch;
    _reviewManager->LaunchReview(*review, launch.Completer());
    launched = co_await launch;
  } else {
    Log::Info(kSub, "no prepared review to launch");
  }
  Log::Info(kSub, "REVIEW 2");
  // False covers both a launch that reported failure and one that was never tried.
  if (!launched) {
    Log::Info(kSub, "REVIEW 3");
    ClickRateMe();
  } else {
    Log::Info(kSub, "REVIEW 4");
  }
}

void RateManager::ClickRateMe() { OpenStoreListing(scene(), storeUrl); }

}  // namespace ink
