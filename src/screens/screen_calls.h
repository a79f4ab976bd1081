// What the screens ask of the ad pacing service and the analytics services, with the fallbacks a
// scene without them gets: a move between levels happens at once, a reward is refused.
#pragma once
#include <functional>
#include <string_view>

namespace ink {

class Scene;

// AdManager.ShowInterstitialAd; without an AdManager `then` runs at once (logged).
void OfferInterstitial(std::function<void()> then);
// AdManager.ShowRewardVideo; without an AdManager `action` gets false at once (logged).
void RequestRewardVideo(std::function<void(bool)> action);
// One event to both analytics services: the first with one integer parameter, the second by name.
void LogToBothAnalytics(const Scene& scene, std::string_view event, std::string_view param, int value);

}  // namespace ink
