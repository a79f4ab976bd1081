// `inkshield analytics [--last N]`: prints the analytics outbox, oldest of the chosen rows first.
#include <filesystem>
#include <iostream>

#include "app/commands.h"
#include "platform/prefs/preference_store.h"
#include "platform/services/analytics_outbox.h"

namespace ink {

int AnalyticsCommand(const CommonOptions& common, int last) {
  if (last < 0) {
    std::cerr << "inkshield analytics: --last must be 0 or more\n";
    return 2;
  }
  std::string dir = common.dataDir.empty() ? DefaultDataDir() : common.dataDir;
  std::filesystem::path db = std::filesystem::path(dir) / "prefs.db";
  if (!std::filesystem::exists(db)) {
    std::cout << "no analytics yet (" << db.string() << " does not exist)\n";
    return 0;
  }
  OutboxReadResult result = ReadOutbox(db.string(), size_t(last));
  if (!result.ok) {
    std::cerr << "inkshield analytics: " << result.error << "\n";
    return 2;
  }
  for (const OutboxRow& row : result.rows) std::cout << FormatOutboxRow(row) << "\n";
  if (result.rows.empty()) std::cout << "the outbox is empty\n";
  return 0;
}

}  // namespace ink
