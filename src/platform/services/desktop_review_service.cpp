// Review flow that is never available on a desktop.
#include "platform/services/desktop_review_service.h"

#include "platform/core/log.h"
#include "platform/core/main_queue.h"

namespace ink {

// Both calls log, then post the failure to the main queue rather than reporting it directly, so
// the completion does not run inside the caller's own request. The callback moves into the posted
// lambda, and an empty one is skipped.
void DesktopReviewService::RequestReview(std::function<void(const ReviewRequestResult&)> completion) {
  Log::Info("review", "review requested: ", kNotAvailable);
  queue_.Post([completion = std::move(completion)] {
    ReviewRequestResult result;
    result.error = kNotAvailable;
    if (completion) completion(result);
  });
}

void DesktopReviewService::LaunchReview(ReviewHandle, std::function<void(bool)> completion) {
  Log::Info("review", "review launch: ", kNotAvailable);
  queue_.Post([completion = std::move(completion)] {
    if (completion) completion(false);
  });
}

}  // namespace ink
