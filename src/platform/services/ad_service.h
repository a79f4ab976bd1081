// Ad mediation as the game sees it: consent, banner, interstitial and rewarded video.
#pragma once
#include <functional>

namespace ink {

enum class BannerPosition { Top, Bottom };
enum class BannerSize { Standard };

// Main thread only. Every show request runs its continuation exactly once: when the advert
// closes, or at once (a rewarded video with false) when nothing could be shown.
class AdService {
 public:
  virtual ~AdService() = default;

  virtual bool HasConsentDecision() const = 0;
  virtual bool HasConsent() const = 0;
  virtual void SetConsent(bool granted) = 0;

  // Starts loading adverts; nothing is ready before this.
  virtual void Initialize() = 0;

  virtual bool IsBannerShown() const = 0;
  virtual void ShowBanner(BannerPosition position, BannerSize size) = 0;
  virtual void HideBanner() = 0;

  virtual bool IsInterstitialReady() const = 0;
  // `onClosed` runs once, when the interstitial is closed (or at once when none could be shown).
  virtual void ShowInterstitial(std::function<void()> onClosed) = 0;

  virtual bool IsRewardedVideoReady() const = 0;
  // `onFinished` runs once with true when the video was watched to its end, else false.
  virtual void ShowRewardedVideo(std::function<void(bool completed)> onFinished) = 0;
  // What the game does when a rewarded video is closed before its end (true: it grants the
  // reward anyway), so that what the advert tells the player is true. Default: forfeited.
  virtual void SetEarlyCloseRewarded(bool rewarded) = 0;
};

}  // namespace ink
