// Recording analytics for tests: both services in one object, events kept in order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/analytics_service.h"

namespace ink {

struct LoggedEvent {
  std::string name, param;
  int value = 0;
  bool operator==(const LoggedEvent&) const = default;
};

// Single-threaded: the game logs from its main thread.
class FakeAnalytics final : public AnalyticsService, public EventReporter {
 public:
  std::vector<LoggedEvent> logged;    // first service
  std::vector<std::string> reported;  // second service

  void LogEvent(std::string_view name, std::string_view paramName, int value) override {
    logged.push_back({std::string(name), std::string(paramName), value});
  }
  void ReportEvent(std::string_view name) override { reported.emplace_back(name); }

  int CountLogged(std::string_view name) const {
    int n = 0;
    for (auto& e : logged) n += e.name == name;
    return n;
  }
  int CountReported(std::string_view name) const {
    int n = 0;
    for (auto& e : reported) n += e == name;
    return n;
  }
  void Clear() {
    logged.clear();
    reported.clear();
  }
};

}  // namespace ink
