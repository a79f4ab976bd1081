// The desktop implementations of every platform service, built together and handed out as a hub.
#pragma once
#include <string>

#include "platform/services/analytics_outbox.h"
#include "platform/services/desktop_review_service.h"
#include "platform/services/house_ad_service.h"
#include "platform/services/local_crash_reporter.h"
#include "platform/services/local_remote_config.h"
#include "platform/services/sdl_url_opener.h"
#include "platform/services/service_hub.h"

namespace ink {

class MainQueue;
class PreferenceStore;

struct LocalServiceOptions {
  std::string crashDir;              // e.g. DefaultDataDir() + "/crashes"
  RemoteConfigOptions remoteConfig;  // address and time-out
  HouseAdTimings ads;
};

// `prefs` and `mainQueue` must outlive this object. The analytics outbox shares the preference
// store's database file through its own connection.
class LocalServices {
 public:
  LocalServices(PreferenceStore& prefs, MainQueue& mainQueue, LocalServiceOptions options);
  ServiceHub Hub();
  // Advances the house adverts; called once per frame with the frame's game seconds.
  void Tick(float dt) { ads.Tick(dt); }

  MainQueue& mainQueue;
  HouseAdService ads;
  AnalyticsOutbox analytics;  // serves both analytics interfaces
  LocalRemoteConfig remoteConfig;
  LocalCrashReporter crashReporter;
  DesktopReviewService review;
  SdlUrlOpener urlOpener;
};

}  // namespace ink
