// Opening addresses on a desktop through SDL, limited to http and https.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/services/url_opener.h"

namespace ink {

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
