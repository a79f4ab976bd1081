// Review flow that is never available, and the SDL address opener.
#include "platform/services/desktop_review_service.h"

#include <SDL.h>

#include <cctype>

#include "platform/core/log.h"
#include "platform/core/main_queue.h"

namespace ink {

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

bool IsOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > 2048) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  auto startsWith = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower((unsigned char)url[i]) != prefix[i]) return false;
    return true;
  };
  size_t hostStart = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
  if (hostStart == 0 || hostStart >= url.size()) return false;
  char first = url[hostStart];
  return first != '/' && first != '?' && first != '#' && first != ':' && first != '@';
}

bool SdlUrlOpener::Open(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    Log::Error("url", "refusing to open '", url, "': only http and https addresses are opened");
    return false;
  }
  const std::string address(url);
  bool ok;
  if (launcher_) {
    ok = launcher_(address);
  } else {
    ok = SDL_OpenURL(address.c_str()) == 0;
    if (!ok) Log::Error("url", "cannot open ", address, ": ", SDL_GetError());
  }
  if (ok) Log::Info("url", "opened ", address);
  return ok;
}

}  // namespace ink
