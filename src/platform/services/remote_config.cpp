// Names of fetch statuses, for log lines.
#include "platform/services/remote_config.h"

namespace ink {

const char* FetchStatusName(FetchStatus status) {
  switch (status) {
    case FetchStatus::None:
      return "none";
    case FetchStatus::Pending:
      return "pending";
    case FetchStatus::Success:
      return "success";
    case FetchStatus::Failure:
      return "failure";
  }
  return "?";
}

}  // namespace ink
