// Main-thread queue: swap under the lock, run outside it, so closures may post again.
#include "platform/core/main_queue.h"

namespace ink {

void MainQueue::Post(std::function<void()> fn) {
  if (!fn) return;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
  }
  posted_.notify_all();
}

size_t MainQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& fn : batch) fn();
  return batch.size();
}

size_t MainQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

bool MainQueue::WaitForPost(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return posted_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
}

}  // namespace ink
