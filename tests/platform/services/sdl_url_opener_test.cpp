// The address opener hands only http and https addresses to the system.
#include "platform/services/sdl_url_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"

TEST(SdlUrlOpener, OnlyHttpAndHttpsAddressesReachTheSystem) {
  // The scheme is matched without regard to case, a host must follow it, and spaces or line breaks
  // anywhere cause a refusal. A refused address is also logged.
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
    // Stands in for the system call and records what it is given. It returns true, so the result
    // of Open depends only on the address check.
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
  // The address is acceptable here, so the false can only come from the launcher's own result.
  ink::SdlUrlOpener opener([](const std::string&) { return false; });
  EXPECT_FALSE(opener.Open("https://example.com"));
}
