// Scripted crash reporting for tests: the dependency status is set by the test.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/services/crash_reporter.h"

namespace ink {

class FakeCrashReporter final : public CrashReporter {
 public:
  ~FakeCrashReporter() override { WaitForCheck(); }

  // Script.
  DependencyStatus status = DependencyStatus::Available;
  bool runOnWorkerThread = false;  // true: the continuation runs on a thread of its own, as the real one may

  // Record.
  std::atomic<int> checkCalls{0};
  std::atomic<int> startCalls{0};

  void CheckDependencies(std::function<void(DependencyStatus)> continuation) override {
    ++checkCalls;
    if (!runOnWorkerThread) {
      if (continuation) continuation(status);
      return;
    }
    WaitForCheck();
    std::lock_guard lock(mutex_);
    worker_ = std::thread([this, s = status, c = std::move(continuation)] {
      continuationThread_ = std::this_thread::get_id();
      if (c) c(s);
    });
  }
  void Start() override { ++startCalls; }

  // Waits for a continuation running on a worker thread to finish.
  void WaitForCheck() {
    std::thread t;
    {
      std::lock_guard lock(mutex_);
      t = std::move(worker_);
    }
    if (t.joinable()) t.join();
  }
  // The thread the last worker continuation ran on (valid after WaitForCheck()).
  std::thread::id ContinuationThread() const { return continuationThread_; }

 private:
  std::mutex mutex_;
  std::thread worker_;
  std::thread::id continuationThread_;
};

}  // namespace ink
