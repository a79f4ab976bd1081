// Scripted ad mediation.
#include "platform/services/fakes/fake_ad_service.h"

#include <utility>

namespace ink {

// Records each state-changing call by name and keeps the state in plain fields. A show request
// that finds its advert ready parks the callback in a queue until CloseInterstitial or
// FinishRewardedVideo runs it, oldest first; otherwise the callback runs at once.
void FakeAdService::SetConsent(bool granted) {
  calls.push_back("SetConsent");
  consentStored = true;
  consent = granted;
}

void FakeAdService::Initialize() {
  calls.push_back("Initialize");
  initialized = true;
}

void FakeAdService::ShowBanner(BannerPosition position, BannerSize) {
  calls.push_back("ShowBanner");
  bannerShown = true;
  bannerPosition = position;
}

void FakeAdService::HideBanner() {
  calls.push_back("HideBanner");
  bannerShown = false;
}

void FakeAdService::ShowInterstitial(std::function<void()> onClosed) {
  calls.push_back("ShowInterstitial");
  if (!interstitialReady) {
    if (onClosed) onClosed();
    return;
  }
  ++interstitialsShown;
  // With consumeReadiness set, one ready flag serves one show, and the next request fails until it
  // is set again.
  if (consumeReadiness) interstitialReady = false;
  openInterstitials_.push_back(std::move(onClosed));
}

void FakeAdService::ShowRewardedVideo(std::function<void(bool)> onFinished) {
  calls.push_back("ShowRewardedVideo");
  if (!rewardedReady) {
    if (onFinished) onFinished(false);
    return;
  }
  ++rewardedVideosShown;
  if (consumeReadiness) rewardedReady = false;
  openRewarded_.push_back(std::move(onFinished));
}

bool FakeAdService::CloseInterstitial() {
  if (openInterstitials_.empty()) return false;
  // Moved out and popped before it runs, so a callback that shows or closes another advert finds
  // the queue already updated.
  auto done = std::move(openInterstitials_.front());
  openInterstitials_.pop_front();
  if (done) done();
  return true;
}

bool FakeAdService::FinishRewardedVideo(bool completed) {
  if (openRewarded_.empty()) return false;
  auto done = std::move(openRewarded_.front());
  openRewarded_.pop_front();
  if (done) done(completed);
  return true;
}

}  // namespace ink
