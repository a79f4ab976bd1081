// Desktop review: never available, answered in the next frame.
#include "platform/services/desktop_review_service.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/main_queue.h"

using ink::DesktopReviewService;
using ink::MainQueue;

// Checks that a desktop review request and a launch each call back once with a failure, and only
// when the main queue is drained, not inside the call.
TEST(DesktopReviewService, RequestAndLaunchEndWithAnErrorInTheNextFrame) {
  MainQueue queue;
  DesktopReviewService review(queue);
  int requests = 0, launches = 0;
  ink::ReviewRequestResult got;
  // Starts as the opposite of the expected answer, like launchOk, so a callback that never ran
  // cannot pass for a refusal.
  got.ok = true;
  review.RequestReview([&](const ink::ReviewRequestResult& r) {
    ++requests;
    got = r;
  });
  bool launchOk = true;
  review.LaunchReview({}, [&](bool ok) {
    ++launches;
    launchOk = ok;
  });
  EXPECT_EQ(requests + launches, 0) << "pending until the frame drains the queue";
  queue.Drain();
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(got.ok);
  EXPECT_FALSE(got.handle.valid());
  EXPECT_EQ(got.error, DesktopReviewService::kNotAvailable);
  EXPECT_EQ(launches, 1);
  EXPECT_FALSE(launchOk);
}
