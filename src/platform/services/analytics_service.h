// The two analytics sinks the game reports to: events with one integer parameter, and bare events.
#pragma once
#include <string_view>

namespace ink {

// First service: an event name with one named integer parameter. Any thread; never blocks on I/O.
class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void LogEvent(std::string_view name, std::string_view paramName, int value) = 0;
};

// Second service: an event by name alone. Any thread; never blocks on I/O.
class EventReporter {
 public:
  virtual ~EventReporter() = default;
  virtual void ReportEvent(std::string_view name) = 0;
};

}  // namespace ink
