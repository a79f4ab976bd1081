// Scripted in-app review for tests.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/services/review_service.h"

namespace ink {

class MainQueue;

// Completions are posted to the main-thread queue (they run at the next Drain), as with the real
// service, so a routine that awaits them resumes in a later frame.
class FakeReviewService final : public ReviewService {
 public:
  explicit FakeReviewService(MainQueue& mainQueue) : queue_(mainQueue) {}

  // Script.
  bool requestSucceeds = true;
  std::string requestError = "review flow unavailable";
  bool launchSucceeds = true;

  // Record.
  int requestCalls = 0;
  std::vector<ReviewHandle> launched;  // handle of each LaunchReview, in order

  void RequestReview(std::function<void(const ReviewRequestResult&)> completion) override;
  void LaunchReview(ReviewHandle handle, std::function<void(bool ok)> completion) override;

 private:
  MainQueue& queue_;
  int64_t nextHandle_ = 1;
};

}  // namespace ink
