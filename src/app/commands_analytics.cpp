// `inkshield analytics [--last N]`: prints the analytics outbox, oldest of the chosen rows first.
#include <filesystem>
#include <iostream>

#include "app/commands.h"
#include "platform/prefs/preference_store.h"
#include "services/analytics_command.h"

namespace ink {

int AnalyticsCommand(const CommonOptions& common, int last) {
  if (last < 0) {
    std::cerr << "inkshield analytics: --last must be 0 or more\n";
    return 2;
  }
  std::string dir = common.dataDir.empty() ? DefaultDataDir() : common.dataDir;
  return PrintAnalytics((std::filesystem::path(dir) / "prefs.db").string(), size_t(last), std::cout);
}

}  // namespace ink
