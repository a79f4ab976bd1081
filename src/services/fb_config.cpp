// Remote configuration start-up: one fetch per start, its value checked before anyone uses it.
#include "services/fb_config.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "flow/game_services.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/scene/registry.h"
#include "platform/services/remote_config.h"

namespace ink {

INK_REGISTER_COMPONENT(FBConfig);

namespace {
constexpr const char* kSub = "config";
}

void FBConfig::Start() { FetchDataAsync(); }

Pending<float> FBConfig::FetchDataAsync() {
  Pending<float> task;
  GameServices* services = GameServices::Of(scene());
  RemoteConfig* config = services ? services->hub.remoteConfig : nullptr;
  Log::Info(kSub, "fetching remote settings");
  if (!config) {
    // Still finish on a later pass of the main thread, as a real fetch would, so that managers
    // starting in the same frame have subscribed by then.
    Log::Error(kSub, "no remote configuration service in this scene");
    Invoke(0, [task] { FetchComplete(nullptr, task); });
    return task;
  }
  config->Fetch(0.0, [config, task] { FetchComplete(config, task); });
  return task;
}

FBConfig::Outcome FBConfig::Evaluate(RemoteConfig* config) {
  Outcome out;
  if (!config) {
    out.why = "no remote configuration service";
    return out;
  }
  if (config->LastFetchStatus() != FetchStatus::Success) {
    out.why = std::string("the fetch did not succeed (") + FetchStatusName(config->LastFetchStatus()) + ")";
    return out;
  }
  config->Activate();
  if (!config->HasValue(kTimeAdKey)) {
    // A missing key would read as 0 and show an interstitial at every move.
    out.why = std::string("the fetched values have no number \"") + kTimeAdKey + "\"";
    return out;
  }
  const double v = config->GetDouble(kTimeAdKey);
  if (!std::isfinite(v) || v < 0 || v > kMaxSeconds) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.6g", v);  // 1e308 as such, not as 309 digits
    out.why = std::string("\"") + kTimeAdKey + "\" is " + shown + ", outside 0.." +
              std::to_string(int(kMaxSeconds)) + " seconds";
    return out;
  }
  out.value = static_cast<float>(v);
  out.remote = true;
  return out;
}

void FBConfig::FetchComplete(RemoteConfig* config, const Pending<float>& task) {
  Log::Info(kSub, "remote settings fetch finished");
  Outcome out = Evaluate(config);
  if (out.remote)
    Log::Info(kSub, "interstitial cool-down from the remote settings: ", out.value, " s");
  else
    Log::Warning(kSub, "using the fallback interstitial cool-down of ", out.value, " s: ", out.why);
  if (fbConfigDone.HasSubscribers()) fbConfigDone.Raise(out.value);
  task.Complete(out.value);
}

}  // namespace ink
