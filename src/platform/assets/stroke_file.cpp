// JSON reading and writing of strokes and recordings, with the reason for every rejection.
#include "platform/assets/stroke_file.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace ink {
namespace {

using nlohmann::json;

// Loads point lists and attempt recordings from JSON and writes recordings back. Both readers go
// through ParseFile and then hand the point array to ParsePoints, which checks each entry before
// storing it. Reading ends at the first problem with false and a reason in error. The output must
// not be used after that: it may already hold the points before the bad one, or a recording's
// level and seed.
bool ParseFile(const std::string& path, json& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  try {
    out = json::parse(in, nullptr, true, true);
  } catch (const json::parse_error& e) {
    error = path + ": not JSON (" + e.what() + ")";
    return false;
  }
  return true;
}

// Points as [[x, y], ...] with finite numbers; at most a generous cap so a hostile file cannot
// make an attempt run for hours.
bool ParsePoints(const json& list, const std::string& where, std::vector<Vec2>& points, std::string& error) {
  constexpr size_t kMaxPoints = 100000;
  if (!list.is_array()) {
    error = where + ": expected an array of [x, y] points";
    return false;
  }
  if (list.size() > kMaxPoints) {
    error = where + ": more than " + std::to_string(kMaxPoints) + " points";
    return false;
  }
  points.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    const json& p = list[i];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
      error = where + "/" + std::to_string(i) + ": expected [x, y] with two numbers";
      return false;
    }
    Vec2 v{p[0].get<float>(), p[1].get<float>()};
    // Tested after the conversion, because a number such as 1e39 is finite as a double but does
    // not fit a float.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
      error = where + "/" + std::to_string(i) + ": not a finite number";
      return false;
    }
    points.push_back(v);
  }
  return true;
}

}  // namespace

bool ReadStrokeFile(const std::string& path, std::vector<Vec2>& points, std::string& error) {
  json doc;
  if (!ParseFile(path, doc, error)) return false;
  if (doc.is_object()) {
    if (!doc.contains("points")) {
      error = path + ": expected an array of points or an object with \"points\"";
      return false;
    }
    return ParsePoints(doc["points"], path + ": /points", points, error);
  }
  return ParsePoints(doc, path + ": ", points, error);
}

bool ReadRecording(const std::string& path, AttemptRecording& out, std::string& error) {
  json doc;
  if (!ParseFile(path, doc, error)) return false;
  if (!doc.is_object() || doc.value("format", 0) != 1) {
    error = path + ": not an attempt recording of format 1";
    return false;
  }
  // The type is tested before get, which would throw on a string. The upper bound also ensures
  // that the get<int> below fits. A value too large for int64_t turns negative and fails the lower
  // bound.
  if (!doc.contains("level") || !doc["level"].is_number_integer() || doc["level"].get<int64_t>() < 1 ||
      doc["level"].get<int64_t>() > 100000) {
    error = path + ": /level: expected a level number";
    return false;
  }
  // The parser stores non-negative integers as unsigned, so -1 and 1.0 are refused while the full
  // 64-bit range is accepted.
  if (!doc.contains("seed") || !doc["seed"].is_number_unsigned()) {
    error = path + ": /seed: expected a non-negative integer";
    return false;
  }
  out.level = doc["level"].get<int>();
  out.seed = doc["seed"].get<uint64_t>();
  if (!doc.contains("stroke")) {
    error = path + ": /stroke: missing";
    return false;
  }
  return ParsePoints(doc["stroke"], path + ": /stroke", out.stroke, error);
}

bool WriteRecording(const std::string& path, const AttemptRecording& recording, std::string& error) {
  json doc = {{"format", 1}, {"level", recording.level}, {"seed", recording.seed}, {"stroke", json::array()}};
  // A float widens to double exactly and dump writes enough digits to restore it, so a finite
  // point reads back with the same value.
  for (Vec2 p : recording.stroke) doc["stroke"].push_back({p.x, p.y});
  std::ofstream out(path);
  if (!out) {
    error = path + ": cannot write";
    return false;
  }
  out << doc.dump() << "\n";
  if (!out) {
    error = path + ": write failed";
    return false;
  }
  return true;
}

}  // namespace ink
