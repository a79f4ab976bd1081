// Scripted in-app review.
#include "platform/services/fakes/fake_review_service.h"

#include "platform/core/main_queue.h"

namespace ink {

void FakeReviewService::RequestReview(std::function<void(const ReviewRequestResult&)> completion) {
  ++requestCalls;
  ReviewRequestResult result;
  result.ok = requestSucceeds;
  if (requestSucceeds)
    result.handle.id = nextHandle_++;
  else
    result.error = requestError;
  queue_.Post([result, completion = std::move(completion)] {
    if (completion) completion(result);
  });
}

void FakeReviewService::LaunchReview(ReviewHandle handle, std::function<void(bool)> completion) {
  launched.push_back(handle);
  // A launch without a prepared review fails, as it does on the platforms that have the flow.
  const bool ok = launchSucceeds && handle.valid();
  queue_.Post([ok, completion = std::move(completion)] {
    if (completion) completion(ok);
  });
}

}  // namespace ink
