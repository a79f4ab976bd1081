// Internal to the assets module: one load of a template file and the prefabs it pulls in.
#pragma once
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/template.h"

namespace ink {

class Assets;

namespace detail {

// Shared by a load and the prefab loads nested in it.
struct LoadSession {
  std::vector<std::string> stack;  // resource paths being loaded, outermost first
  std::set<std::string> failed;    // invalid in this session: reported once
  std::vector<std::string> errors;
};

// The newest template format this build reads.
constexpr int kTemplateFormat = 1;

// Reads and validates `file`; on success the template is complete and sealed. Errors go to
// session.errors. Never touches any game scene.
std::shared_ptr<const Template> LoadTemplateFile(Assets& assets, LoadSession& session,
                                                 const std::string& path, const std::filesystem::path& file);

}  // namespace detail
}  // namespace ink
