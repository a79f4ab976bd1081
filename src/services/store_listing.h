// Opening the app's store listing, shared by the rating popup and the review manager.
#pragma once
#include <string>

namespace ink {

class Scene;

// Hands `url` to the scene's address opener. False (logged) when no address is configured, the
// scene has no opener, or the opener refused it.
bool OpenStoreListing(const Scene& scene, const std::string& url);

}  // namespace ink
