// Crash reporting: a dependency check, then start-up of the reporter.
#pragma once
#include <functional>

namespace ink {

enum class DependencyStatus {
  Available,
  UnavailableMissing,     // something the reporter needs does not exist and cannot be created
  UnavailablePermission,  // it exists but cannot be written
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  // Checks, and fixes where it can, what the reporter needs. `continuation` may run on a worker
  // thread: it must touch no game state, only log or call Start().
  virtual void CheckDependencies(std::function<void(DependencyStatus)> continuation) = 0;
  // Starts reporting. Any thread; a second call does nothing.
  virtual void Start() = 0;
};

}  // namespace ink
