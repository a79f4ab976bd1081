// `inkshield run`, `check` and `replay`: headless attempts at levels.
#include <iostream>

#include "app/commands.h"

namespace ink {

int RunLevelCommand(const CommonOptions&, const RunOptions&) {
  std::cerr << "inkshield run: the level flow is not built yet\n";
  return 2;
}

int CheckLevelsCommand(const CommonOptions&, const CheckOptions&, const std::string&) {
  std::cerr << "inkshield check: the level flow is not built yet\n";
  return 2;
}

int ReplayCommand(const CommonOptions&, const std::string&) {
  std::cerr << "inkshield replay: the level flow is not built yet\n";
  return 2;
}

}  // namespace ink
