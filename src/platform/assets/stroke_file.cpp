// JSON reading and writing of strokes and recordings, with the reason for every rejection.
#include "platform/assets/stroke_file.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace ink {
namespace {

using nlohmann::json;

// Every failure of the file or the JSON reader (a directory, a number beyond float or double
// range, a nesting too deep) is one line; nothing escapes as an exception.
bool ParseFile(const std::string& path, json& out, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a folder, not a file";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  try {
    out = json::parse(in, nullptr, true, true);
  } catch (const json::exception& e) {
    error = path + ": not JSON (" + e.what() + ")";
    return false;
  } catch (const std::exception& e) {
    error = path + ": cannot read (" + e.what() + ")";
    return false;
  }
  return true;
}

// Points as [[x, y], ...] with finite numbers, no more than one line may hold.
// `pointer` is the list's JSON pointer ("/points"), empty for a bare list.
bool ParsePoints(const json& list, const std::string& file, const std::string& pointer,
                 std::vector<Vec2>& points, std::string& error) {
  const std::string where = pointer.empty() ? file : file + ": " + pointer;
  if (!list.is_array()) {
    error = where + ": expected an array of [x, y] points";
    return false;
  }
  if (list.size() > kMaxLinePoints) {
    error = where + ": " + std::to_string(list.size()) + " points; a line holds at most " +
            std::to_string(kMaxLinePoints);
    return false;
  }
  points.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    const json& p = list[i];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
      error = file + ": " + pointer + "/" + std::to_string(i) + ": expected [x, y] with two numbers";
      return false;
    }
    double x = p[0].get<double>(), y = p[1].get<double>();
    Vec2 v{float(x), float(y)};
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {  // also beyond float range
      error = file + ": " + pointer + "/" + std::to_string(i) + ": not a finite number";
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
    return ParsePoints(doc["points"], path, "/points", points, error);
  }
  return ParsePoints(doc, path, "", points, error);
}

bool ReadRecording(const std::string& path, AttemptRecording& out, std::string& error) {
  json doc;
  if (!ParseFile(path, doc, error)) return false;
  if (!doc.is_object() || !doc.contains("format") || !doc["format"].is_number_integer() ||
      doc["format"].get<int64_t>() != 1) {
    error = path + ": not an attempt recording of format 1";
    return false;
  }
  if (!doc.contains("level") || !doc["level"].is_number_integer() || doc["level"].get<int64_t>() < 1 ||
      doc["level"].get<int64_t>() > 100000) {
    error = path + ": /level: expected a level number";
    return false;
  }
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
  return ParsePoints(doc["stroke"], path, "/stroke", out.stroke, error);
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
