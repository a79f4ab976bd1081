// Desktop review (never available, answered next frame) and the address opener's filter.
#include "platform/services/desktop_review_service.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/main_queue.h"

using ink::DesktopReviewService;
using ink::MainQueue;

TEST(DesktopReviewService, RequestAndLaunchEndWithAnErrorInTheNextFrame) {
  MainQueue queue;
  DesktopReviewService review(queue);
  int requests = 0, launches = 0;
  ink::ReviewRequestResult got;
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

TEST(SdlUrlOpener, OnlyHttpAndHttpsAddressesReachTheSystem) {
  const struct {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://example.com/app?id=ink", true},
      {"HTTP://example.com", true},
      {"http://127.0.0.1:8080/x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"market://details?id=ink", false},
      {"-h", false},
      {"https://", false},
      {"https:///path", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n--new-window", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::vector<std::string> launched;
    ink::SdlUrlOpener opener([&](const std::string& url) {
      launched.push_back(url);
      return true;
    });
    ink::LogCapture log;
    EXPECT_EQ(opener.Open(c.url), c.opened);
    EXPECT_EQ(launched.size(), c.opened ? 1u : 0u);
    if (!c.opened) {
      EXPECT_TRUE(log.Contains("refusing"));
    }
  }
}

TEST(SdlUrlOpener, SystemFailureIsReportedAsFailure) {
  ink::SdlUrlOpener opener([](const std::string&) { return false; });
  EXPECT_FALSE(opener.Open("https://example.com"));
}
