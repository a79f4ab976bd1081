// Scripted in-app review and address opening for tests.
#pragma once
#include <functional>
#include <string>
#include <string_view>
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

class FakeUrlOpener final : public UrlOpener {
 public:
  bool result = true;              // what Open returns
  std::vector<std::string> opened; // every address asked for, whatever the result
  bool Open(std::string_view url) override {
    opened.emplace_back(url);
    return result;
  }
};

}  // namespace ink
