// Local ad mediation: the game's own "house" adverts, shown as an overlay in the game window.
// This class only keeps the state; the UI layer draws HouseAdOverlay and forwards the close control.
#pragma once
#include <functional>

#include "platform/services/ad_service.h"

namespace ink {

class PreferenceStore;

struct HouseAdTimings {
  float interstitialCloseDelay = 1.0f;  // seconds before an interstitial's close control appears
  float rewardedDuration = 5.0f;        // seconds a rewarded video must run to earn its reward
  float loadDelay = 3.0f;               // seconds from Initialize, and from each show, until ready
};

// What the UI layer draws this frame.
struct HouseAdOverlay {
  enum class Kind { None, Interstitial, Rewarded };
  Kind kind = Kind::None;
  bool closeVisible = false;        // interstitial: after the close delay; rewarded: always
  float secondsUntilClose = 0;      // interstitial: time left until the close control appears
  float rewardSecondsLeft = 0;      // rewarded: countdown to show; 0 once the reward is earned
  bool rewardEarned = false;        // rewarded: watched to the end; closing now completes it
  bool earlyCloseRewarded = false;  // rewarded: the game grants the reward on an early close too
  bool banner = false;              // a banner strip is on screen (independent of `kind`)
  BannerPosition bannerPosition = BannerPosition::Bottom;
};

// Main thread only. Time moves only through Tick, in game seconds.
// The consent decision is kept in the preference store under "ads.consent" (1 granted, 0 not).
class HouseAdService final : public AdService {
 public:
  static constexpr const char* kConsentKey = "ads.consent";

  explicit HouseAdService(PreferenceStore& prefs, HouseAdTimings timings = {});
  // A continuation still waiting on an advert that is on screen is dropped, not run: at shut-down
  // the game must not be asked to move on.
  ~HouseAdService() override = default;

  bool HasConsentDecision() const override;
  bool HasConsent() const override;
  void SetConsent(bool granted) override;
  void Initialize() override;
  bool IsBannerShown() const override;
  void ShowBanner(BannerPosition position, BannerSize size) override;
  void HideBanner() override;
  bool IsInterstitialReady() const override;
  void ShowInterstitial(std::function<void()> onClosed) override;
  bool IsRewardedVideoReady() const override;
  void ShowRewardedVideo(std::function<void(bool completed)> onFinished) override;
  void SetEarlyCloseRewarded(bool rewarded) override { overlay_.earlyCloseRewarded = rewarded; }

  // Advances countdowns and loading by `dt` game seconds. Called once per frame.
  void Tick(float dt);
  const HouseAdOverlay& Overlay() const { return overlay_; }
  // The player pressed the close control. False when no close control is visible.
  bool Close();
  bool IsInitialized() const { return initialized_; }

 private:
  struct Slot {
    bool ready = false;
    float loadLeft = 0;  // > 0 while loading
    void StartLoading(float delay) {
      ready = false;
      loadLeft = delay;
    }
    void Tick(float dt);
  };

  PreferenceStore& prefs_;
  HouseAdTimings timings_;
  bool initialized_ = false;
  bool bannerRequested_ = false;
  Slot interstitial_, rewarded_;
  HouseAdOverlay overlay_;
  std::function<void()> onInterstitialClosed_;
  std::function<void(bool)> onRewardedFinished_;
};

}  // namespace ink
