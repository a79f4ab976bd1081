// Every service as a scripted fake, with the main-thread queue, handed out as a hub. For tests.
#pragma once
#include "platform/core/main_queue.h"
#include "platform/services/fakes/fake_ad_service.h"
#include "platform/services/fakes/fake_analytics.h"
#include "platform/services/fakes/fake_crash_reporter.h"
#include "platform/services/fakes/fake_remote_config.h"
#include "platform/services/fakes/fake_review_service.h"
#include "platform/services/fakes/fake_url_opener.h"
#include "platform/services/service_hub.h"

namespace ink {

struct FakeServices {
  MainQueue mainQueue;  // first: the fakes post into it
  FakeAdService ads;
  FakeAnalytics analytics;  // serves both analytics interfaces
  FakeRemoteConfig remoteConfig{mainQueue};
  FakeCrashReporter crashReporter;
  FakeReviewService review{mainQueue};
  FakeUrlOpener urlOpener;

  ServiceHub Hub() {
    ServiceHub hub;
    hub.ads = &ads;
    hub.analytics = &analytics;
    hub.reporter = &analytics;
    hub.remoteConfig = &remoteConfig;
    hub.crashReporter = &crashReporter;
    hub.review = &review;
    hub.urlOpener = &urlOpener;
    hub.mainQueue = &mainQueue;
    return hub;
  }
};

}  // namespace ink
