// Ad pacing: consent and start-up of the mediation service, the interstitial rule with its
// cool-down, rewarded videos and the banner.
#include "services/ad_manager.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "flow/datacontroll.h"
#include "flow/game_services.h"
#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/registry.h"
#include "platform/services/ad_service.h"
#include "platform/services/analytics_service.h"
#include "services/fb_config.h"

namespace ink {

// Decides whether an advert is shown and makes sure the game carries on afterwards. Start
// subscribes to the remote cool-down, settles consent, initializes the service and asks for the
// banner. An interstitial request either runs its callback at once or starts the cool-down routine
// and leaves the callback to the close notification. Rewarded videos keep their action in a single
// member until the completion collects it. TimeClock is the shared gate: while it runs, further
// interstitials are skipped.
INK_REGISTER_COMPONENT(AdManager);
INK_REGISTER_OPERATION(AdManager, ShowInterstitialAd);
INK_REGISTER_OPERATION(AdManager, ShowBanner);
INK_REGISTER_OPERATION(AdManager, HideBanner);

namespace {

constexpr const char* kSub = "ads";

// "20", "2.5": the shortest text that reads back as the same float, never in exponent form (by
// trying decimals: not every standard library has float to_chars).
std::string ShortFloat(float v) {
  char buf[64];
  for (int decimals = 0; decimals <= 45; ++decimals) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
    if (std::strtof(buf, nullptr) == v) return buf;
  }
  return std::to_string(v);
}

}  // namespace

void AdManager::Reflect(FieldVisitor& v) { v.Field("testAds", testAds); }

void AdManager::Awake() { ClaimSingleton(instance, this); }

void AdManager::OnDestroy() {
  // The event is static and outlives this component, so the handler has to be removed here. A zero
  // token means Start never subscribed, as on a duplicate.
  if (configToken_) FBConfig::fbConfigDone.Unsubscribe(std::exchange(configToken_, 0));
  ReleaseSingleton(instance, this);
}

// May return null, so callers check. The mutable flag limits the error to one log line per
// component, although this runs on every advert request.
AdService* AdManager::Ads() const {
  GameServices* services = GameServices::Of(scene());
  AdService* ads = services ? services->hub.ads : nullptr;
  if (!ads && !reportedNoService_) {
    reportedNoService_ = true;
    Log::Error(kSub, "no ad-mediation service in this scene: no adverts, every continuation runs at once");
  }
  return ads;
}

// With neither a progress component nor a preference store the level counts as 1, which is below
// kFirstInterstitialLevel and so rules out interstitials.
int AdManager::CurrentLevel() const {
  if (Datacontroll::instance) return Datacontroll::instance->Level();
  // Without the progress store's component, read its key the same way it does.
  GameServices* services = GameServices::Of(scene());
  return services && services->prefs ? services->prefs->GetInt(Datacontroll::kLevelKey, 1) : 1;
}

void AdManager::Start() {
  if (instance != this) return;  // a duplicate on its way out
  Ref<AdManager> self(this);
  configToken_ = FBConfig::fbConfigDone.Subscribe([self](float val) {
    if (self) self->FBConfig_fbConfigDone(val);
  });
  if (AdService* ads = Ads()) {
    if (!ads->HasConsentDecision()) ads->SetConsent(false);
    ads->Initialize();
    // RewardInGameVideoComplete grants the reward however the video ended; the advert says so.
    ads->SetEarlyCloseRewarded(true);
  }
  if (!testAds) ShowBanner();
}

// FBConfig raises the event for failed fetches too, so the initial 20 seconds become 40 when the
// fallback is delivered. A routine already waiting took its length by value and is unaffected.
void AdManager::FBConfig_fbConfigDone(float val) {
  timeAd = val;
  Log::Info(kSub, "interstitial cool-down set to ", ShortFloat(val), " s from the next interstitial on");
}

void AdManager::ShowInterstitialAd(std::function<void()> callback) {
  // Test mode skips the lookup, so it does not log a missing service.
  AdService* ads = testAds ? nullptr : Ads();
  const bool show = !testAds && ads && ads->IsInterstitialReady() &&
                    CurrentLevel() >= kFirstInterstitialLevel && !TimeClock.running();
  if (!show) {
    if (callback) callback();
    return;
  }
  Log::Info(kSub, "showing an interstitial; cool-down ", ShortFloat(timeAd), " s");
  // The cool-down counts from the moment of showing, not from the close, so time spent watching is
  // part of it. With timeAd at 20, a request 15 seconds later just runs its callback.
  TimeClock = StartRoutine(TimeClockIE(timeAd));
  if (GameServices* services = GameServices::Of(scene())) {
    if (services->hub.analytics) services->hub.analytics->LogEvent("show_inter", "Button", 1);
    if (services->hub.reporter) services->hub.reporter->ReportEvent("show_inter");
  }
  // The caller moves on exactly once, even from a service that reported the close twice.
  auto pending = std::make_shared<std::function<void()>>(std::move(callback));
  // The first close empties the shared slot before calling, so a second one finds nothing to run.
  // The slot is shared because std::function may copy the lambda, and all copies must see it
  // emptied.
  ads->ShowInterstitial([pending] {
    if (auto done = std::exchange(*pending, nullptr)) done();
  });
}

// Resetting the handle after the wait is what reopens the gate that ShowInterstitialAd tests
// through running().
Routine AdManager::TimeClockIE(float val) {
  Log::Info(kSub, "Time ad : ", ShortFloat(val));
  co_await WaitSeconds(val);
  TimeClock.Reset();
}

void AdManager::ShowRewardVideo(std::function<void(bool)> action) {
  if (testAds) {
    if (action) action(true);
    return;
  }
  AdService* ads = Ads();
  if (!ads || !ads->IsRewardedVideoReady()) {
    if (action) action(false);
    return;
  }
  // Stored before the video is requested, because the completion lambda carries no action and
  // looks it up in this member.
  actionShowRewardVideo = std::move(action);
  Ref<AdManager> self(this);
  ads->ShowRewardedVideo([self](bool completed) {
    if (self) self->RewardInGameVideoComplete(completed);
  });
}

void AdManager::RewardInGameVideoComplete(bool isCompleted) {
  // An empty slot means the action was already collected, so a repeated completion does nothing.
  if (!actionShowRewardVideo) return;
  Log::Info(kSub, "rewarded video ended (", isCompleted ? "watched" : "closed early", "); reward granted");
  // Cleared before the call: the action may ask for the next video at once.
  auto action = std::exchange(actionShowRewardVideo, nullptr);
  action(true);
}

// The test uses the count from before the update: calls see 0, 1, 2, 3 and return false, then the
// fifth sees 4, returns true and sets the counter back to 0.
bool AdManager::onCheckDead() {
  const int c = countDead;
  countDead = c >= 4 ? 0 : c + 1;
  return c > 3;
}

bool AdManager::IsRewardVideoAvailable() const {
  AdService* ads = Ads();
  return ads && ads->IsRewardedVideoReady();
}

// Does nothing while a banner is already on screen, so repeated calls are harmless.
void AdManager::ShowBanner() {
  AdService* ads = Ads();
  if (!ads || testAds || ads->IsBannerShown()) return;
  ads->ShowBanner(BannerPosition::Bottom, BannerSize::Standard);
}

void AdManager::HideBanner() {
  if (AdService* ads = Ads()) ads->HideBanner();
}

}  // namespace ink
