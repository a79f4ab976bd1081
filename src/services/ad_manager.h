// Ad pacing: the one place the game talks to the ad-mediation service. Interstitials are offered
// between levels from level 7 on, one per cool-down; rewarded videos are shown when one is ready.
// Whatever happens, every caller's continuation runs exactly once.
#pragma once
#include <functional>

#include "platform/scene/component.h"
#include "platform/time/routine.h"
#include "services/event.h"

namespace ink {

class AdService;

class AdManager : public Component {
  INK_COMPONENT(AdManager)

 public:
  static inline AdManager* instance = nullptr;

  static constexpr int kFirstInterstitialLevel = 7;
  static constexpr float kInitialCoolDown = 20.0f;

  // Editor data. Test mode: no interstitial is ever requested and no banner is asked for.
  bool testAds = false;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Shows an interstitial when test mode is off, one is ready, the current level is 7 or more
  // and no cool-down runs; `callback` then runs when it is closed. Otherwise `callback` runs at
  // once. Either way it runs exactly once (none: nothing is called).
  void ShowInterstitialAd(std::function<void()> callback = nullptr);
  // Calls `action` exactly once: test mode at once with true; a ready video: after it ends, with
  // true; nothing ready: at once with false. A second request before the first video ends
  // replaces the first request's action.
  void ShowRewardVideo(std::function<void(bool)> action);
  // The completion handed to the service with a rewarded video: grants the stored action with
  // true (whatever `isCompleted` says) and clears it.
  void RewardInGameVideoComplete(bool isCompleted);

  // Results run false, false, false, false, true, then the cycle repeats.
  bool onCheckDead();
  bool IsInterstitialAvailable() const { return false; }
  bool IsRewardVideoAvailable() const;
  // Asks for the standard banner at the bottom unless one is on screen or in test mode.
  void ShowBanner();
  void HideBanner();

  // Handler of FBConfig::fbConfigDone: the next cool-down lasts `val` seconds; one running now
  // keeps its length.
  void FBConfig_fbConfigDone(float val);

  // Read-outs for tests and debugging.
  float timeAdValue() const { return timeAd; }
  bool coolingDown() const { return TimeClock.running(); }

 private:
  Routine TimeClockIE(float val);
  AdService* Ads() const;
  int CurrentLevel() const;

  int countDead = 0;
  float timeAd = kInitialCoolDown;
  RoutineHandle TimeClock;
  std::function<void(bool)> actionShowRewardVideo;
  Event<float>::Token configToken_ = 0;
  mutable bool reportedNoService_ = false;
};

}  // namespace ink
