// Resource paths and the template cache. A resource path such as "Level/Level12" names the file
// <root>/Level/Level12.json; paths are checked so that none can leave the root folder.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/assets/template.h"
#include "platform/project/project_settings.h"

namespace ink {

namespace detail {
struct LoadSession;
}

class Assets {
 public:
  Assets();  // root: AssetsDir()
  explicit Assets(std::filesystem::path root);
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;
  ~Assets();

  // The game's shared instance. Tests may point it elsewhere with SetRoot.
  static Assets& Main();

  const std::filesystem::path& root() const { return root_; }
  // Changes the folder and forgets every cached template and the project's layer names.
  void SetRoot(std::filesystem::path root);

  // Non-empty, segments of [A-Za-z0-9_-] separated by single '/', no leading or trailing '/'.
  static bool IsValidPath(std::string_view resourcePath);
  // The file a resource path names; nullopt when the path is not valid.
  std::optional<std::filesystem::path> FileFor(std::string_view resourcePath) const;
  bool Exists(std::string_view resourcePath) const;

  // Loads, validates and caches a template (with the prefabs it uses). A missing file is NotFound
  // and logs nothing; a broken one is Invalid and logs each problem once per call.
  LoadResult LoadTemplate(std::string_view resourcePath);
  bool IsCached(std::string_view resourcePath) const;
  void ClearCache();

  // Layer numbers by name from <root>/project.json "layers" (read once, by the project settings'
  // reader), an array of names with index = layer number; layer 0 is "Default" unless named.
  std::optional<int> LayerByName(std::string_view name);
  std::vector<std::string> LayerNames();  // the names known, in layer order
  // Tag names from the same file's "tags" list ("Untagged" always counts). A project without such
  // a list declares no tags, and then every tag is accepted.
  bool IsKnownTag(std::string_view name);
  std::vector<std::string> TagNames();  // the names declared, in file order; empty without a list

 private:
  friend class TemplateLoader;
  LoadStatus Load(const std::string& path, detail::LoadSession& session,
                  std::shared_ptr<const Template>& out);
  const ProjectSettings& Project();

  std::filesystem::path root_;
  std::unordered_map<std::string, std::shared_ptr<const Template>> cache_;
  std::optional<ProjectSettings> project_;  // root_/project.json, read on first use
};

}  // namespace ink
