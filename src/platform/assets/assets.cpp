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
  projectRead_ = false;
  layers_.clear();
  tags_.reset();
}

bool Assets::IsValidPath(std::string_view resourcePath) {
  if (resourcePath.empty() || resourcePath.size() > 256) return false;
  bool segmentStart = true;
  for (char c : resourcePath) {
    if (c == '/') {
      if (segmentStart) return false;  // leading '/' or "//"
      segmentStart = true;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      segmentStart = false;
    } else {
      return false;  // dots among them: ".." can never appear
    }
  }
  return !segmentStart;  // no trailing '/'
}

std::optional<std::filesystem::path> Assets::FileFor(std::string_view resourcePath) const {
  if (!IsValidPath(resourcePath)) return std::nullopt;
  return root_ / (std::string(resourcePath) + ".json");
}

bool Assets::Exists(std::string_view resourcePath) const {
  auto file = FileFor(resourcePath);
  std::error_code ec;
  return file && std::filesystem::is_regular_file(*file, ec);
}

LoadResult Assets::LoadTemplate(std::string_view resourcePath) {
  LoadResult result;
  if (!IsValidPath(resourcePath)) {
    std::string shown(resourcePath.substr(0, 80));
    result.status = LoadStatus::Invalid;
    result.errors.push_back("invalid resource path \"" + shown +
                            "\" (segments of A-Z a-z 0-9 _ - joined by /, no extension)");
    Log::Error("assets", result.errors.back());
    return result;
  }
  detail::LoadSession session;
  result.status = Load(std::string(resourcePath), session, result.value);
  result.errors = std::move(session.errors);
  if (result.status == LoadStatus::Invalid) {
    for (const std::string& e : result.errors) Log::Error("assets", e);
    Log::Error("assets", "template ", resourcePath, " not loaded: ", result.errors.size(), " problem(s)");
  }
  return result;
}

LoadStatus Assets::Load(const std::string& path, detail::LoadSession& session, std::shared_ptr<const Template>& out) {
  if (auto it = cache_.find(path); it != cache_.end()) {
    out = it->second;
    return LoadStatus::Ok;
  }
  if (session.failed.count(path)) return LoadStatus::Invalid;
  std::filesystem::path file = *FileFor(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return LoadStatus::NotFound;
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

bool Assets::IsCached(std::string_view resourcePath) const { return cache_.count(std::string(resourcePath)) != 0; }

void Assets::ClearCache() { cache_.clear(); }

std::optional<int> Assets::LayerByName(std::string_view name) {
  ReadProjectNames();
  for (auto& [n, layer] : layers_)
    if (n == name) return layer;
  return std::nullopt;
}

std::vector<std::string> Assets::LayerNames() {
  ReadProjectNames();
  std::vector<std::pair<int, std::string>> sorted;
  for (auto& [n, layer] : layers_) sorted.emplace_back(layer, n);
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> out;
  for (auto& [layer, n] : sorted) out.push_back(n);
  return out;
}

// Layers and tags are read as the physics settings read them, so that a name a template accepts
// is the one physics uses. Layers: an array of up to 32 names (index = layer), "" or a non-string
// leaves a layer unnamed, a repeated name counts once, and layer 0 is "Default" unless named.
// Tags: the non-empty names of the list, plus "Untagged". The settings reader reports problems in
// the file; this one stays quiet to not report them twice.
void Assets::ReadProjectNames() {
  if (projectRead_) return;
  projectRead_ = true;
  layers_.clear();
  std::filesystem::path file = root_ / "project.json";
  detail::Json doc;
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    doc = detail::Json::parse(text.str(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  }
  if (doc.is_object())
    if (auto it = doc.find("layers"); it != doc.end() && it->is_array())
      for (size_t i = 0; i < it->size() && i < 32; ++i) {
        const detail::Json& n = (*it)[i];
        if (!n.is_string() || n.get_ref<const std::string&>().empty()) continue;
        const std::string& name = n.get_ref<const std::string&>();
        bool taken = false;
        for (auto& [known, layer] : layers_) taken |= known == name;
        if (!taken) layers_.emplace_back(name, int(i));
      }
  bool zeroNamed = false;
  for (auto& [name, layer] : layers_) zeroNamed |= layer == 0;
  if (!zeroNamed) layers_.insert(layers_.begin(), {"Default", 0});

  tags_.reset();
  if (doc.is_object())
    if (auto it = doc.find("tags"); it != doc.end() && it->is_array()) {
      std::vector<std::string> tags{"Untagged"};
      for (const detail::Json& t : *it)
        if (t.is_string() && !t.get_ref<const std::string&>().empty() &&
            std::find(tags.begin(), tags.end(), t.get_ref<const std::string&>()) == tags.end())
          tags.push_back(t.get<std::string>());
      tags_ = std::move(tags);
    }
}

bool Assets::IsKnownTag(std::string_view name) {
  ReadProjectNames();
  return !tags_ || std::find(tags_->begin(), tags_->end(), name) != tags_->end();
}

std::vector<std::string> Assets::TagNames() {
  ReadProjectNames();
  return tags_ ? *tags_ : std::vector<std::string>{};
}

}  // namespace ink
