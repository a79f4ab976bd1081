// Wiring of the desktop service implementations.
#include "platform/services/local_services.h"

#include "platform/core/main_queue.h"
#include "platform/prefs/preference_store.h"

namespace ink {

// Builds each service as a member and lends them out through Hub() as plain pointers, so this
// object must outlive every hub it returned.
LocalServices::LocalServices(PreferenceStore& prefs, MainQueue& queue, LocalServiceOptions options)
    : mainQueue(queue),
      ads(prefs, options.ads),
      analytics(prefs.DatabasePath()),
      remoteConfig(queue, std::move(options.remoteConfig)),
      crashReporter(std::move(options.crashDir)),
      review(queue) {}

ServiceHub LocalServices::Hub() {
  ServiceHub hub;
  hub.ads = &ads;
  hub.analytics = &analytics;
  // The same outbox fills both analytics slots, so what goes in through either interface reaches
  // one object.
  hub.reporter = &analytics;
  hub.remoteConfig = &remoteConfig;
  hub.crashReporter = &crashReporter;
  hub.review = &review;
  hub.urlOpener = &urlOpener;
  hub.mainQueue = &mainQueue;
  return hub;
}

}  // namespace ink
