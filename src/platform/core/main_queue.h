// Closures handed to the main thread from any thread; the frame loop runs them once per frame.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace ink {

class MainQueue {
 public:
  // Any thread. The closure runs on the main thread during a later Drain().
  void Post(std::function<void()> fn);

  // Main thread, once per frame. Runs the closures posted before the call, in posting order;
  // closures they post run at the next Drain, so a frame never loops on its own work.
  // Returns how many ran.
  size_t Drain();

  size_t Pending() const;

  // Blocks until something is pending or `timeout` passes; true when something is pending.
  // For headless runs and tests that wait on a worker without a frame loop.
  bool WaitForPost(std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable posted_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace ink
