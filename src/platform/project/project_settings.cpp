// Reading assets/project.json into ProjectSettings.
#include "platform/project/project_settings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/assets/data_root.h"
#include "platform/core/log.h"

namespace ink {

namespace {

using Json = nlohmann::json;

// Turns a JSON project file into one settings object shared by the whole process. Get() creates it
// on first use through Load(), which runs Read() and then Parse(), and Set() swaps the result in.
// Parse() starts from the built-in defaults and hands each section to a helper that overwrites
// only what it accepts and reports the rest through a shared Reader. Layer names must be read
// before the collision matrix, which looks layers up by name. Set() destroys the previous object,
// so a reference from Get() must not be kept across Set() or Load().
std::unique_ptr<ProjectSettings>& Current() {
  static std::unique_ptr<ProjectSettings> settings;
  return settings;
}

struct Reader {
  std::string_view source;
  bool report = true;
  bool ok = true;
  template <class... A>
  void Fail(std::string_view path, const A&... why) {
    // Recorded even when reporting is off, so a silent read still tells its caller that something
    // was rejected.
    ok = false;
    if (report) Log::Error("settings", source, ": ", path, ": ", why...);
  }
};

// A JSON number as a float; false for anything else and for numbers beyond a float's range
// (converting those would be undefined).
bool ToFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double v = j.get<double>();
  // The range check has to come before the cast: 1e39 is a valid double but exceeds the float
  // maximum of about 3.4e38. `out` stays untouched on failure.
  if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return false;
  out = float(v);
  return true;
}

void ReadPhysics(const Json& j, PhysicsSettings& p, Reader& r) {
  if (!j.is_object()) return r.Fail("/physics", "must be an object; defaults kept");
  if (auto it = j.find("gravity"); it != j.end()) {
    // Filled separately so that gravity changes as a pair or not at all: with [0, 1e39] the x
    // converts, the y fails, and the old vector stays whole.
    Vec2 g;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
      r.Fail("/physics/gravity", "must be [x, y]; kept ", p.gravity);
    else if (ToFloat((*it)[0], g.x) && ToFloat((*it)[1], g.y))
      p.gravity = g;
    else
      r.Fail("/physics/gravity", "must be finite; kept ", p.gravity);
  }
  if (auto it = j.find("fixedTimestep"); it != j.end()) {
    float v = -1;
    // Zero is excluded and one second is included: 0.02 and 1 pass, 0 and 1.5 keep the default.
    if (ToFloat(*it, v) && v > 0 && v <= 1)
      p.fixedTimestep = v;
    else
      r.Fail("/physics/fixedTimestep", "must be a number of seconds in (0, 1]; kept ", p.fixedTimestep);
  }
  // A missing key is not an error and leaves the default. 8.0 is refused because the parser stores
  // it as a floating-point number, and unsigned values too large for int64_t turn negative and
  // fail the lower bound.
  auto iterations = [&](const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // Read wide so that a huge value cannot wrap into the range.
    if (it->is_number_integer() && it->get<int64_t>() >= 1 && it->get<int64_t>() <= 100)
      out = int(it->get<int64_t>());
    else
      r.Fail(std::string("/physics/") + key, "must be a whole number in 1..100; kept ", out);
  };
  iterations("velocityIterations", p.velocityIterations);
  iterations("positionIterations", p.positionIterations);
}

void ReadTags(const Json& j, std::vector<std::string>& tags, bool& declared, Reader& r) {
  if (!j.is_array()) return r.Fail("/tags", "must be a list of names; defaults kept");
  // Set as soon as the value is a list, so an empty list, or one whose entries are all skipped,
  // still counts as declared.
  declared = true;
  std::vector<std::string> out;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_string() || j[i].get<std::string>().empty()) {
      r.Fail("/tags/" + std::to_string(i), "must be a non-empty name; skipped");
      continue;
    }
    std::string t = j[i].get<std::string>();
    if (std::find(out.begin(), out.end(), t) != out.end()) {
      r.Fail("/tags/" + std::to_string(i), "\"", t, "\" listed twice; skipped");
      continue;
    }
    out.push_back(std::move(t));
  }
  // "Untagged" must exist, but a file that lists it keeps its own order: ["Enemy"] becomes
  // ["Untagged", "Enemy"], while ["Enemy", "Untagged"] stays as it is.
  if (std::find(out.begin(), out.end(), "Untagged") == out.end()) out.insert(out.begin(), "Untagged");
  tags = std::move(out);
}

void ReadLayers(const Json& j, std::array<std::string, ProjectSettings::kLayerCount>& layers, Reader& r) {
  if (!j.is_array()) return r.Fail("/layers", "must be a list of names, index = layer number; defaults kept");
  if (j.size() > size_t(ProjectSettings::kLayerCount))
    r.Fail("/layers", "has ", j.size(), " entries; only the first 32 are used");
  std::array<std::string, ProjectSettings::kLayerCount> out{};
  // The index is the layer number, so a rejected entry leaves a gap instead of shifting later
  // ones: in ["Default", "Wall", "Wall", "Enemy"] layer 2 ends up unnamed and "Enemy" is still
  // layer 3.
  for (size_t i = 0; i < j.size() && i < size_t(ProjectSettings::kLayerCount); ++i) {
    if (!j[i].is_string()) {
      r.Fail("/layers/" + std::to_string(i), "must be a name or \"\"; left unnamed");
      continue;
    }
    std::string name = j[i].get<std::string>();
    // Empty names skip the duplicate test; `out` starts full of empty strings, so each of them
    // would match.
    if (!name.empty() && std::find(out.begin(), out.end(), name) != out.end()) {
      r.Fail("/layers/" + std::to_string(i), "\"", name, "\" names two layers; left unnamed");
      continue;
    }
    out[i] = std::move(name);
  }
  if (out[0].empty()) out[0] = "Default";
  layers = std::move(out);
}

void ReadMatrix(const Json& j, ProjectSettings& s, Reader& r) {
  if (!j.is_object())
    return r.Fail("/collisionMatrix",
                  "must be an object of layer name -> list of layer names; all layers collide");
  std::array<uint32_t, ProjectSettings::kLayerCount> rows;
  // Layers without an entry of their own allow everything; only an entry in the file narrows a
  // row.
  rows.fill(0xffffffffu);
  for (auto& [key, value] : j.items()) {
    std::string path = "/collisionMatrix/" + key;
    int layer = s.LayerByName(key);
    if (layer < 0) {
      r.Fail(path, "no layer is named \"", key, "\"; entry ignored");
      continue;
    }
    if (!value.is_array()) {
      r.Fail(path, "must be a list of layer names; entry ignored");
      continue;
    }
    // An empty list leaves the mask at 0, so that layer collides with nothing, itself included.
    uint32_t mask = 0;
    for (size_t i = 0; i < value.size(); ++i) {
      int other = value[i].is_string() ? s.LayerByName(value[i].get<std::string>()) : -1;
      if (other < 0) {
        r.Fail(path + "/" + std::to_string(i), "is not a layer name; left out");
        continue;
      }
      mask |= 1u << other;
    }
    rows[size_t(layer)] = mask;
  }
  // A pair collides only when both rows allow it, so the matrix reads the same both ways.
  for (int a = 0; a < ProjectSettings::kLayerCount; ++a) {
    // Built from `rows`, which stays unchanged during the pass. Example: if only layer 8 has an
    // entry and it lists layer 9, rows[8] is 0x200 and the others are full; layer 9 keeps bit 8,
    // but layer 10 loses it.
    uint32_t m = 0;
    for (int b = 0; b < ProjectSettings::kLayerCount; ++b)
      if ((rows[size_t(a)] >> b & 1u) && (rows[size_t(b)] >> a & 1u)) m |= 1u << b;
    s.collisionMasks[size_t(a)] = m;
  }
}

}  // namespace

ProjectSettings::ProjectSettings() {
  tags = {"Untagged"};
  layers[0] = "Default";
  collisionMasks.fill(0xffffffffu);
}

std::string ProjectSettings::DefaultPath() { return (AssetsDir() / "project.json").string(); }

const ProjectSettings& ProjectSettings::Get() {
  auto& cur = Current();
  if (!cur) {
    // Defaults are in place while Load() runs, so a nested Get() would return them instead of
    // loading again. `cur` refers to the static pointer itself and therefore sees the object
    // Load() puts there.
    cur = std::make_unique<ProjectSettings>();
    Load(DefaultPath());
  }
  return *cur;
}

bool ProjectSettings::Load(const std::string& path) {
  bool ok = true;
  // Installed even when `ok` comes back false: the good entries of a partly broken file take
  // effect.
  Set(Read(path, /*report=*/true, &ok));
  return ok;
}

ProjectSettings ProjectSettings::Read(const std::string& path, bool report, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (report) Log::Error("settings", "cannot open ", path, "; built-in project settings used");
    if (ok) *ok = false;
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, ok, report);
}

void ProjectSettings::Set(ProjectSettings settings) {
  Current() = std::make_unique<ProjectSettings>(std::move(settings));
}

ProjectSettings ProjectSettings::Parse(std::string_view json, std::string_view source, bool* ok,
                                       bool report) {
  ProjectSettings s;
  Reader r{source, report};
  // With exceptions off, malformed text yields a discarded value, which is tested next.
  Json j =
      Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (j.is_discarded() || !j.is_object()) {
    r.Fail("/", j.is_discarded() ? "is not valid JSON" : "must be an object",
           "; built-in project settings used");
  } else {
    // A missing version passes silently; any other version is reported, yet the sections below are
    // still read.
    if (auto it = j.find("version"); it != j.end() && !(it->is_number_integer() && it->get<int64_t>() == 1))
      r.Fail("/version", "unknown format version; read as version 1");
    if (auto it = j.find("physics"); it != j.end()) ReadPhysics(*it, s.physics, r);
    if (auto it = j.find("tags"); it != j.end()) ReadTags(*it, s.tags, s.tagsDeclared, r);
    if (auto it = j.find("layers"); it != j.end()) ReadLayers(*it, s.layers, r);
    if (auto it = j.find("collisionMatrix"); it != j.end()) ReadMatrix(*it, s, r);
  }
  if (ok) *ok = r.ok;
  return s;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  // The bounds check above also keeps the shift below 32, the width of the mask.
  return (collisionMasks[size_t(a)] >> b) & 1u;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

int ProjectSettings::LayerByName(std::string_view name) const {
  // Unnamed layers are stored as "", so without this an empty name would match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (layers[size_t(i)] == name) return i;
  return -1;
}

}  // namespace ink
