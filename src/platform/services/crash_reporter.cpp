// Names of dependency statuses, for log lines.
#include "platform/services/crash_reporter.h"

namespace ink {

// Maps a status to fixed text for logs. The switch has no default, so a value outside the
// enumerators reaches the final "?" instead of returning nothing.
const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "available";
    case DependencyStatus::UnavailableMissing:
      return "unavailable: missing";
    case DependencyStatus::UnavailablePermission:
      return "unavailable: permission";
    case DependencyStatus::UnavailableOther:
      return "unavailable: other";
  }
  return "?";
}

}  // namespace ink
