// Remote settings, fetched once per start: hands the interstitial cool-down "timead" (seconds) to
// whoever listens on the static event fbConfigDone. A failed fetch, or a value that is missing,
// not finite or outside 0..3600, delivers the fallback of 40 seconds instead.
#pragma once
#include <string>

#include "platform/scene/component.h"
#include "platform/time/pending.h"
#include "services/event.h"

namespace ink {

class RemoteConfig;

class FBConfig : public Component {
  INK_COMPONENT(FBConfig)

 public:
  static constexpr const char* kTimeAdKey = "timead";
  static constexpr float kFallbackSeconds = 40.0f;
  // A remote cool-down beyond this would switch interstitials off for good; below 0 is nonsense.
  static constexpr double kMaxSeconds = 3600.0;

  // Raised once per fetch on the main thread with the cool-down to use, if anyone listens then.
  static inline Event<float> fbConfigDone;

  void Start() override;

  // Starts a fetch with a cache expiry of zero. The result completes once the fetch has ended and
  // the event has been raised (or not, for want of subscribers); nothing needs to wait on it.
  Pending<float> FetchDataAsync();

  // The continuation of a fetch: only the service's last-fetch status decides. Computes the value
  // (remote or fallback), raises fbConfigDone when it has subscribers, and completes `task`.
  // `config` may be null (no service in this scene): the fetch counts as failed.
  static void FetchComplete(RemoteConfig* config, const Pending<float>& task);

  // The value a finished fetch yields, with the reason when it is the fallback.
  struct Outcome {
    float value = kFallbackSeconds;
    bool remote = false;
    std::string why;  // set when !remote
  };
  static Outcome Evaluate(RemoteConfig* config);
};

}  // namespace ink
