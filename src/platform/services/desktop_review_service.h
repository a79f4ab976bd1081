// Desktop stand-ins for the platform's in-app review and for opening an address.
#pragma once
#include <functional>
#include <string>
#include <string_view>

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

// True for an absolute http or https address with a host and no spaces or control characters.
bool IsOpenableUrl(std::string_view url);

// Opens addresses with SDL_OpenURL (which starts the desktop's opener directly, never through a
// shell). Anything but http/https is refused with a logged error.
class SdlUrlOpener final : public UrlOpener {
 public:
  // `launcher` replaces SDL_OpenURL (for tests); it returns true when the address was handed over.
  explicit SdlUrlOpener(std::function<bool(const std::string&)> launcher = nullptr)
      : launcher_(std::move(launcher)) {}
  bool Open(std::string_view url) override;

 private:
  std::function<bool(const std::string&)> launcher_;
};

}  // namespace ink
