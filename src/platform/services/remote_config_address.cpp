// Reading the remote configuration address from the project file.
#include "platform/services/remote_config_address.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/assets/data_root.h"
#include "platform/core/log.h"

namespace ink {

namespace {
// These two names serve the warning and error texts below as well as the lookup, so a renamed key
// also changes what the log reports.
constexpr const char* kSub = "remote-config";
constexpr const char* kKey = "remoteConfigUrl";
}  // namespace

std::string DefaultProjectFile() { return (AssetsDir() / "project.json").string(); }

std::string RemoteConfigAddress(std::string_view commandLine, const std::string& projectFile) {
  // A command line address wins before the file is opened, so a missing or broken project file
  // goes unnoticed then.
  if (!commandLine.empty()) return std::string(commandLine);
  std::ifstream in(projectFile, std::ios::binary);
  if (!in) {
    Log::Warning(kSub, "no project file at ", projectFile, "; no remote configuration address");
    return {};
  }
  std::string text{std::istreambuf_iterator<char>(in), {}};
  auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  // With exceptions off, a syntax error or an empty file gives a discarded value instead of a
  // throw, so this test has to come before find().
  if (json.is_discarded() || !json.is_object()) {
    Log::Error(kSub, projectFile, ": not a JSON object; no remote configuration address");
    return {};
  }
  auto it = json.find(kKey);
  // An absent key is a normal setup and stays out of the log, unlike a key of the wrong type.
  if (it == json.end()) return {};
  if (!it->is_string()) {
    Log::Error(kSub, projectFile, ": /", kKey,
               ": must be a string (an http, https or file address); ignored");
    return {};
  }
  return it->get<std::string>();
}

}  // namespace ink
