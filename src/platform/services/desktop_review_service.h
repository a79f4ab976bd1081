// Desktop stand-in for the platform's in-app review, which a desktop does not have.
#pragma once
#include <functional>

#include "platform/services/review_service.h"

namespace ink {

class MainQueue;

// There is no in-app review flow on a desktop: every request and launch ends with an error,
// delivered through the main-thread queue (next frame), like a real pending operation.
class DesktopReviewService final : public ReviewService {
 public:
  static constexpr const char* kNotAvailable = "in-app review is not available on this platform";
  explicit DesktopReviewService(MainQueue& mainQueue) : queue_(mainQueue) {}
  void RequestReview(std::function<void(const ReviewRequestResult&)> completion) override;
  void LaunchReview(ReviewHandle handle, std::function<void(bool ok)> completion) override;

 private:
  MainQueue& queue_;
};

}  // namespace ink
