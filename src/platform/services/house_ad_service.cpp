// House adverts: readiness, countdowns and the close rules, advanced in game time.
#include "platform/services/house_ad_service.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"

namespace ink {
namespace {
// Runs two loading slots and one shared overlay as a small state machine. Initialize starts both
// slots loading, and Tick brings them to ready. A Show call claims the overlay and stores the
// caller's continuation; Close resets the overlay and then runs it. Because both formats share the
// overlay, one full-screen advert at most is up at a time.
constexpr const char* kSub = "ads";
}

HouseAdService::HouseAdService(PreferenceStore& prefs, HouseAdTimings timings)
    : prefs_(prefs), timings_(timings) {}

bool HouseAdService::HasConsentDecision() const { return prefs_.HasKey(kConsentKey); }

// An undecided player reads as 0, so counts as not consenting; HasConsentDecision tells the two
// apart.
bool HouseAdService::HasConsent() const { return prefs_.GetInt(kConsentKey, 0) == 1; }

void HouseAdService::SetConsent(bool granted) { prefs_.SetInt(kConsentKey, granted ? 1 : 0); }

void HouseAdService::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  interstitial_.StartLoading(timings_.loadDelay);
  rewarded_.StartLoading(timings_.loadDelay);
  // A banner asked for before start-up appears once the service is up, as mediation SDKs do.
  overlay_.banner = bannerRequested_;
  Log::Info(kSub, "house adverts initialised (consent ", HasConsent() ? "given" : "not given", ")");
}

bool HouseAdService::IsBannerShown() const { return overlay_.banner; }

void HouseAdService::ShowBanner(BannerPosition position, BannerSize) {
  bannerRequested_ = true;
  overlay_.bannerPosition = position;
  if (initialized_) overlay_.banner = true;
}

void HouseAdService::HideBanner() {
  bannerRequested_ = false;
  overlay_.banner = false;
}

bool HouseAdService::IsInterstitialReady() const {
  // A loaded slot still reports not ready while either kind of advert occupies the overlay.
  return interstitial_.ready && overlay_.kind == HouseAdOverlay::Kind::None;
}

bool HouseAdService::IsRewardedVideoReady() const {
  return rewarded_.ready && overlay_.kind == HouseAdOverlay::Kind::None;
}

void HouseAdService::ShowInterstitial(std::function<void()> onClosed) {
  if (!IsInterstitialReady()) {
    Log::Info(kSub, "interstitial requested but none is ready");
    // Runs before this call returns, so a caller waiting on the continuation carries on even
    // without an advert.
    if (onClosed) onClosed();
    return;
  }
  // Reloading starts at the show, not at the close, and runs on behind the advert: with the
  // default timings, closing after 1 s leaves 2 s of the 3 s load.
  interstitial_.StartLoading(timings_.loadDelay);
  onInterstitialClosed_ = std::move(onClosed);
  overlay_.kind = HouseAdOverlay::Kind::Interstitial;
  overlay_.secondsUntilClose = timings_.interstitialCloseDelay;
  overlay_.closeVisible = timings_.interstitialCloseDelay <= 0;
  overlay_.rewardSecondsLeft = 0;
  overlay_.rewardEarned = false;
  Log::Info(kSub, "showing interstitial");
}

void HouseAdService::ShowRewardedVideo(std::function<void(bool)> onFinished) {
  if (!IsRewardedVideoReady()) {
    Log::Info(kSub, "rewarded video requested but none is ready");
    if (onFinished) onFinished(false);
    return;
  }
  rewarded_.StartLoading(timings_.loadDelay);
  onRewardedFinished_ = std::move(onFinished);
  overlay_.kind = HouseAdOverlay::Kind::Rewarded;
  overlay_.closeVisible = true;  // closing early is allowed; it forfeits the reward
  overlay_.secondsUntilClose = 0;
  overlay_.rewardSecondsLeft = timings_.rewardedDuration;
  // With no duration to wait for, the reward counts as earned at once, before the first Tick.
  overlay_.rewardEarned = timings_.rewardedDuration <= 0;
  Log::Info(kSub, "showing rewarded video");
}

void HouseAdService::Slot::Tick(float dt) {
  // A slot that has not begun loading has loadLeft 0 and stays unready, however much time passes
  // before Initialize.
  if (ready || loadLeft <= 0) return;
  loadLeft -= dt;
  if (loadLeft <= 0) {
    loadLeft = 0;
    ready = true;
  }
}

void HouseAdService::Tick(float dt) {
  if (dt <= 0) return;
  switch (overlay_.kind) {
    case HouseAdOverlay::Kind::Interstitial:
      // Clamped so the overlay never shows negative time: from 1.0, two ticks of 0.6 give 0.4,
      // then 0, and the close control appears.
      overlay_.secondsUntilClose = std::max(0.0f, overlay_.secondsUntilClose - dt);
      if (overlay_.secondsUntilClose <= 0) overlay_.closeVisible = true;
      break;
    case HouseAdOverlay::Kind::Rewarded:
      overlay_.rewardSecondsLeft = std::max(0.0f, overlay_.rewardSecondsLeft - dt);
      if (overlay_.rewardSecondsLeft <= 0) overlay_.rewardEarned = true;
      break;
    case HouseAdOverlay::Kind::None:
      break;
  }
  interstitial_.Tick(dt);
  rewarded_.Tick(dt);
}

bool HouseAdService::Close() {
  // Covers both an interstitial still counting down and an empty overlay, since closing clears
  // closeVisible; a repeated press returns false.
  if (!overlay_.closeVisible) return false;
  const HouseAdOverlay::Kind kind = overlay_.kind;
  // Copied before the reset below, which would otherwise lose the result the continuation needs.
  const bool earned = overlay_.rewardEarned;
  // Fields are reset singly because the banner state and earlyCloseRewarded must outlive the
  // advert.
  overlay_.kind = HouseAdOverlay::Kind::None;
  overlay_.closeVisible = false;
  overlay_.secondsUntilClose = 0;
  overlay_.rewardSecondsLeft = 0;
  overlay_.rewardEarned = false;
  // Continuations are moved out first: they may ask for the next advert at once.
  if (kind == HouseAdOverlay::Kind::Interstitial) {
    Log::Info(kSub, "interstitial closed");
    if (auto done = std::exchange(onInterstitialClosed_, nullptr)) done();
  } else if (kind == HouseAdOverlay::Kind::Rewarded) {
    Log::Info(kSub, "rewarded video closed, ", earned ? "reward earned" : "closed early, no reward");
    // Reports only whether the countdown finished; earlyCloseRewarded does not change it, so an
    // early close still passes false.
    if (auto done = std::exchange(onRewardedFinished_, nullptr)) done(earned);
  }
  return true;
}

}  // namespace ink
