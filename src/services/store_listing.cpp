// Opening the store listing through the platform's address opener (never a shell).
#include "services/store_listing.h"

#include "flow/game_services.h"
#include "platform/core/log.h"
#include "platform/services/url_opener.h"

namespace ink {

bool OpenStoreListing(const Scene& scene, const std::string& url) {
  if (url.empty()) {
    Log::Error("rate", "no store address is configured (storeUrl); the store listing cannot open");
    return false;
  }
  GameServices* services = GameServices::Of(scene);
  UrlOpener* opener = services ? services->hub.urlOpener : nullptr;
  if (!opener) {
    Log::Error("rate", "no address opener in this scene; the store listing cannot open");
    return false;
  }
  Log::Info("rate", "opening the store listing ", url);
  return opener->Open(url);  // the opener logs its own refusals
}

}  // namespace ink
