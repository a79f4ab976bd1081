// The analytics outbox as text, for the command line.
#include "services/analytics_command.h"

#include <filesystem>

#include "platform/services/analytics_outbox.h"

namespace ink {

int PrintAnalytics(const std::string& dbPath, size_t lastN, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  if (!std::filesystem::exists(dbPath, ec)) {
    // A game that never ran has logged nothing; that is not an error.
    out << "no analytics events yet (" << dbPath << " does not exist)\n";
    return 0;
  }
  OutboxReadResult read = ReadOutbox(dbPath, lastN);
  if (!read.ok) {
    err << "inkshield analytics: " << read.error << "\n";
    return 2;
  }
  if (read.rows.empty()) {
    out << "no analytics events in " << dbPath << "\n";
    return 0;
  }
  for (const OutboxRow& row : read.rows) out << FormatOutboxRow(row) << "\n";
  return 0;
}

}  // namespace ink
