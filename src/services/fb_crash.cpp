// Crash-reporting start-up: dependency check first, the reporter only when it passed.
#include "services/fb_crash.h"

#include "flow/game_services.h"
#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/services/crash_reporter.h"

namespace ink {

INK_REGISTER_COMPONENT(FBCrash);

namespace {
constexpr const char* kSub = "crash";
}

void FBCrash::Start() {
  GameServices* services = GameServices::Of(scene());
  CrashReporter* reporter = services ? services->hub.crashReporter : nullptr;
  if (!reporter) {
    Log::Error(kSub, "no crash reporting service in this scene; crash reporting stays off");
    return;
  }
  // Captures only the service, which outlives the scene; never this component.
  reporter->CheckDependencies([reporter](DependencyStatus status) {
    if (status == DependencyStatus::Available) {
      reporter->Start();
      return;
    }
    Log::Error(kSub, "crash reporting dependencies not available (", DependencyStatusName(status),
               "); crash reporting stays off for this run");
  });
}

}  // namespace ink
