// Scripted ad mediation for tests: readiness is set by the test, adverts close when it says so.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/ad_service.h"

namespace ink {

class FakeAdService final : public AdService {
 public:
  // Script.
  bool interstitialReady = true;
  bool rewardedReady = true;
  bool consumeReadiness = false;  // a show makes its kind not ready until the test sets it again

  // Record: every call by name ("Initialize", "ShowBanner", "ShowInterstitial", ...), in order.
  std::vector<std::string> calls;
  bool consentStored = false;
  bool consent = false;
  bool initialized = false;
  bool bannerShown = false;
  BannerPosition bannerPosition = BannerPosition::Bottom;
  int interstitialsShown = 0;
  int rewardedVideosShown = 0;

  bool HasConsentDecision() const override { return consentStored; }
  bool HasConsent() const override { return consent; }
  void SetConsent(bool granted) override;
  void Initialize() override;
  bool IsBannerShown() const override { return bannerShown; }
  void ShowBanner(BannerPosition position, BannerSize size) override;
  void HideBanner() override;
  bool IsInterstitialReady() const override { return interstitialReady; }
  // Not ready: `onClosed` runs at once. Ready: it waits for CloseInterstitial().
  void ShowInterstitial(std::function<void()> onClosed) override;
  bool IsRewardedVideoReady() const override { return rewardedReady; }
  void SetEarlyCloseRewarded(bool rewarded) override {
    calls.push_back("SetEarlyCloseRewarded");
    earlyCloseRewarded = rewarded;
  }
  bool earlyCloseRewarded = false;
  // Not ready: `onFinished(false)` at once. Ready: it waits for FinishRewardedVideo().
  void ShowRewardedVideo(std::function<void(bool)> onFinished) override;

  size_t OpenInterstitials() const { return openInterstitials_.size(); }
  size_t OpenRewardedVideos() const { return openRewarded_.size(); }
  // Closes the oldest open interstitial; false when none is open.
  bool CloseInterstitial();
  // Ends the oldest open rewarded video, reporting `completed`; false when none is open.
  bool FinishRewardedVideo(bool completed);

 private:
  std::deque<std::function<void()>> openInterstitials_;
  std::deque<std::function<void(bool)>> openRewarded_;
};

}  // namespace ink
