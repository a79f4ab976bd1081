// Resource path checks, the template cache and the project's layer names.
#include "platform/assets/assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/assets/data_root.h"
#include "platform/assets/json_field_reader.h"
#include "platform/assets/template_loader.h"
#include "platform/core/log.h"

namespace ink {

// Turns resource paths into validated templates and keeps the good ones in cache_. LoadTemplate
// checks the path, opens a session for the whole call and hands over to Load, which looks in the
// cache before it reads a file. Layer and tag queries take another route, through Project(), which
// reads project.json on first use. The cache and the project settings both belong to root_, so
// changing the root must drop both.
Assets::Assets() : Assets(AssetsDir()) {}

Assets::Assets(std::filesystem::path root) : root_(std::move(root)) {}

Assets::~Assets() = default;

Assets& Assets::Main() {
  static Assets instance;
  return instance;
}

void Assets::SetRoot(std::filesystem::path root) {
  root_ = std::move(root);
  ClearCache();
  project_.reset();
}

bool Assets::IsValidPath(std::string_view resourcePath) {
  if (resourcePath.empty() || resourcePath.size() > 256) return false;
  // True while the current segment has no character yet. "Level/Level12" ends with it false and
  // passes; "a//b" fails at the second slash, and "a/" ends with it true.
  bool segmentStart = true;
  for (char c : resourcePath) {
    if (c == '/') {
      if (segmentStart) return false;  // leading '/' or "//"
      segmentStart = true;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-') {
      segmentStart = false;
    } else {
      return false;  // dots among them: ".." can never appear
    }
  }
  return !segmentStart;  // no trailing '/'
}

std::optional<std::filesystem::path> Assets::FileFor(std::string_view resourcePath) const {
  if (!IsValidPath(resourcePath)) return std::nullopt;
  // The check has refused a leading '/', which would make the path absolute and replace root_
  // instead of extending it.
  return root_ / (std::string(resourcePath) + ".json");
}

bool Assets::Exists(std::string_view resourcePath) const {
  auto file = FileFor(resourcePath);
  std::error_code ec;
  // With the error code, a file that cannot be examined counts as absent instead of throwing.
  return file && std::filesystem::is_regular_file(*file, ec);
}

LoadResult Assets::LoadTemplate(std::string_view resourcePath) {
  LoadResult result;
  if (!IsValidPath(resourcePath)) {
    // Cut to 80 characters so that an overlong path does not fill the log.
    std::string shown(resourcePath.substr(0, 80));
    result.status = LoadStatus::Invalid;
    result.errors.push_back("invalid resource path \"" + shown +
                            "\" (segments of A-Z a-z 0-9 _ - joined by /, no extension)");
    Log::Error("assets", result.errors.back());
    return result;
  }
  // One session per call: a file that failed is remembered only until this call returns, so a
  // corrected file can load on the next one.
  detail::LoadSession session;
  result.status = Load(std::string(resourcePath), session, result.value);
  result.errors = std::move(session.errors);
  if (result.status == LoadStatus::Invalid) {
    for (const std::string& e : result.errors) Log::Error("assets", e);
    Log::Error("assets", "template ", resourcePath, " not loaded: ", result.errors.size(), " problem(s)");
  }
  return result;
}

LoadStatus Assets::Load(const std::string& path, detail::LoadSession& session,
                        std::shared_ptr<const Template>& out) {
  if (auto it = cache_.find(path); it != cache_.end()) {
    out = it->second;
    return LoadStatus::Ok;
  }
  // Already failed in this session: its problems are not collected a second time.
  if (session.failed.count(path)) return LoadStatus::Invalid;
  // Dereferenced unchecked, so callers must pass a path that IsValidPath accepts.
  std::filesystem::path file = *FileFor(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return LoadStatus::NotFound;
  // The stack names the files being loaded right now, so the push and the pop must stay paired
  // around the load.
  session.stack.push_back(path);
  std::shared_ptr<const Template> t = detail::LoadTemplateFile(*this, session, path, file);
  session.stack.pop_back();
  if (!t) {
    session.failed.insert(path);
    return LoadStatus::Invalid;
  }
  cache_[path] = t;
  out = std::move(t);
  return LoadStatus::Ok;
}

bool Assets::IsCached(std::string_view resourcePath) const {
  return cache_.count(std::string(resourcePath)) != 0;
}

// Templates already handed out live on through their holders' shared pointers.
void Assets::ClearCache() { cache_.clear(); }

std::optional<int> Assets::LayerByName(std::string_view name) {
  int layer = Project().LayerByName(name);
  return layer < 0 ? std::nullopt : std::optional<int>(layer);
}

std::vector<std::string> Assets::LayerNames() {
  std::vector<std::string> out;
  // Unnamed layers are skipped, so a position in the result is not a layer number: "Default", "",
  // "Water" gives "Water" at index 1, though its layer is 2.
  for (const std::string& name : Project().layers)
    if (!name.empty()) out.push_back(name);
  return out;
}

// The root's own project file, read by the same reader as the physics settings so that a name a
// template accepts is the one physics uses; quietly, since the settings reader reports its faults.
const ProjectSettings& Assets::Project() {
  // Kept until SetRoot; ClearCache does not make it read again.
  if (!project_) project_ = ProjectSettings::Read((root_ / "project.json").string(), /*report=*/false);
  return *project_;
}

bool Assets::IsKnownTag(std::string_view name) {
  const ProjectSettings& project = Project();
  return !project.tagsDeclared || project.HasTag(name);
}

std::vector<std::string> Assets::TagNames() {
  const ProjectSettings& project = Project();
  return project.tagsDeclared ? project.tags : std::vector<std::string>{};
}

}  // namespace ink
