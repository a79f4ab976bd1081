// Where the remote configuration comes from: an address given on the command line, else the
// "remoteConfigUrl" entry of the project file (assets/project.json).
#pragma once
#include <string>
#include <string_view>

namespace ink {

// AssetsDir()/project.json.
std::string DefaultProjectFile();

// The address to fetch from: `commandLine` when it is not empty, else the project file's
// "remoteConfigUrl" string. Empty when neither gives one (every fetch then fails and the game uses
// its fallbacks). A missing file, broken JSON or a value that is not a string is logged.
std::string RemoteConfigAddress(std::string_view commandLine,
                                const std::string& projectFile = DefaultProjectFile());

}  // namespace ink
