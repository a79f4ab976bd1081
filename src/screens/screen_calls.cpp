// The screens' calls into the ad pacing and analytics services.
#include "screens/screen_calls.h"

#include "flow/game_services.h"
#include "platform/core/log.h"
#include "platform/services/analytics_service.h"
#include "services/ad_manager.h"

namespace ink {

// Each call here goes to a shared service if it exists, and otherwise takes a fallback that keeps
// the game moving. The callback is moved into exactly one route, so the early return keeps the
// fallback from running it again.
void OfferInterstitial(std::function<void()> then) {
  if (AdManager::instance) {
    AdManager::instance->ShowInterstitialAd(std::move(then));
    return;
  }
  Log::Warning("screens", "no AdManager: moving on without an interstitial");
  if (then) then();
}

void RequestRewardVideo(std::function<void(bool)> action) {
  if (AdManager::instance) {
    AdManager::instance->ShowRewardVideo(std::move(action));
    return;
  }
  Log::Warning("screens", "no AdManager: no rewarded video, no reward");
  if (action) action(false);
}

// The two services are checked separately, so one still gets the event when the other is absent;
// without GameServices the event is dropped silently.
void LogToBothAnalytics(const Scene& scene, std::string_view event, std::string_view param, int value) {
  GameServices* services = GameServices::Of(scene);
  if (!services) return;
  if (services->hub.analytics) services->hub.analytics->LogEvent(event, param, value);
  if (services->hub.reporter) services->hub.reporter->ReportEvent(event);
}

}  // namespace ink
