// One implementation of each platform service, handed to the game: local ones or test fakes.
#pragma once

namespace ink {

class AdService;
class AnalyticsService;
class EventReporter;
class RemoteConfig;
class CrashReporter;
class ReviewService;
class UrlOpener;
class MainQueue;

// Non-owning; whoever fills it keeps the services alive for as long as the game runs.
struct ServiceHub {
  AdService* ads = nullptr;
  AnalyticsService* analytics = nullptr;  // first analytics service: event + one integer parameter
  EventReporter* reporter = nullptr;      // second analytics service: event name alone
  RemoteConfig* remoteConfig = nullptr;
  CrashReporter* crashReporter = nullptr;
  ReviewService* review = nullptr;
  UrlOpener* urlOpener = nullptr;
  MainQueue* mainQueue = nullptr;  // drained once per frame by the frame loop
};

}  // namespace ink
