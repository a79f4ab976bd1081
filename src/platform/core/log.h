// Logging with subsystem-prefixed lines; tests can capture what was logged.
#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

enum class LogLevel { Debug, Info, Warning, Error };

// Receives every line: level, subsystem ("scene", "physics", "game"...) and the text.
using LogSink = std::function<void(LogLevel, std::string_view subsystem, std::string_view text)>;

// Replaces the sink (nullptr restores the default, which writes to stderr) and returns the old one.
LogSink SetLogSink(LogSink sink);
// Lines below this level are dropped by the default sink (Info by default).
void SetLogLevel(LogLevel level);
void LogLine(LogLevel level, std::string_view subsystem, std::string_view text);

namespace detail {
template <class... A>
std::string Concat(const A&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}
}  // namespace detail

// Log::Info("prefs", "opened ", path) — arguments are streamed one after another.
struct Log {
  template <class... A>
  static void Debug(std::string_view sub, const A&... a) {
    LogLine(LogLevel::Debug, sub, detail::Concat(a...));
  }
  template <class... A>
  static void Info(std::string_view sub, const A&... a) {
    LogLine(LogLevel::Info, sub, detail::Concat(a...));
  }
  template <class... A>
  static void Warning(std::string_view sub, const A&... a) {
    LogLine(LogLevel::Warning, sub, detail::Concat(a...));
  }
  template <class... A>
  static void Error(std::string_view sub, const A&... a) {
    LogLine(LogLevel::Error, sub, detail::Concat(a...));
  }
};

// Collects log lines while alive; restores the previous sink on destruction. For tests.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string subsystem, text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<Line>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;  // lines whose text equals `text`
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  LogSink previous_;
};

}  // namespace ink
