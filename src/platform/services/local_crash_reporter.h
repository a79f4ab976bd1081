// Local crash reporting: on a fatal signal, a report with a backtrace is written into a folder;
// reports left by earlier runs are listed in the log once.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/crash_reporter.h"

namespace ink {

// The handlers cover SIGSEGV, SIGABRT, SIGFPE, SIGILL and SIGBUS. They use only async-signal-safe
// calls (open, write, backtrace into a preallocated buffer), then re-raise the signal with its
// default action so the process still dies as it would have. One reporter per process.
class LocalCrashReporter final : public CrashReporter {
 public:
  // `crashDir` is where reports go, e.g. DefaultDataDir() + "/crashes". Constructed on the main
  // thread, which then gets an alternate signal stack so a stack overflow is reported too.
  explicit LocalCrashReporter(std::string crashDir);
  // Waits for a running dependency check and puts back the signal handlers it replaced.
  ~LocalCrashReporter() override;
  LocalCrashReporter(const LocalCrashReporter&) = delete;
  LocalCrashReporter& operator=(const LocalCrashReporter&) = delete;

  // The check runs on a worker thread: the folder exists or can be created, and is writable.
  void CheckDependencies(std::function<void(DependencyStatus)> continuation) override;
  // Lists earlier reports, then installs the handlers. Any thread.
  void Start() override;
  bool IsStarted() const;

  // Logs each report an earlier run left (*.crash) once and renames it to *.crash.seen.
  // Returns the paths of the reports it listed.
  std::vector<std::string> ListEarlierReports();
  // The file this run's report would be written to; empty before Start().
  std::string ReportPath() const;
  const std::string& CrashDir() const { return dir_; }

  // The check itself, synchronously.
  static DependencyStatus CheckFolder(const std::string& dir);

 private:
  std::string dir_;
  mutable std::mutex mutex_;
  bool started_ = false;
  std::thread checker_;
};

}  // namespace ink
