// Address opener: a strict filter in front of SDL_OpenURL.
#include "platform/services/sdl_url_opener.h"

#include <SDL.h>

#include <cctype>

#include "platform/core/log.h"

namespace ink {

// Screens an address, then hands it on: Open logs and refuses what the filter rejects, otherwise
// it calls launcher_ when one is set and SDL_OpenURL when not.
bool IsOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > 2048) return false;
  // Unsigned, so bytes from 0x80 up do not turn negative and fail the <= 0x20 test.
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
  // SDL needs a terminated string, which a string_view does not promise.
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
