// Default stderr sink and the capture used by tests.
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace ink {
namespace {
// Passes each log line to one process-wide sink, or to stderr when none is set. One mutex guards
// the sink and the level, and it is held while the sink runs, so a sink must not log or replace
// the sink itself: the mutex is not recursive. LogCapture is such a sink.
std::mutex g_mutex;
LogSink g_sink;
LogLevel g_level = LogLevel::Info;

const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}
}  // namespace

LogSink SetLogSink(LogSink sink) {
  std::lock_guard lock(g_mutex);
  LogSink old = std::move(g_sink);
  g_sink = std::move(sink);
  return old;
}

void SetLogLevel(LogLevel level) {
  std::lock_guard lock(g_mutex);
  g_level = level;
}

void LogLine(LogLevel level, std::string_view subsystem, std::string_view text) {
  std::lock_guard lock(g_mutex);
  if (g_sink) {
    // An installed sink gets lines of every level; the threshold below applies to stderr only.
    g_sink(level, subsystem, text);
    return;
  }
  if (level < g_level) return;
  // A string_view need not end in a null character, so lengths are passed explicitly.
  std::fprintf(stderr, "[%.*s] %s: %.*s\n", int(subsystem.size()), subsystem.data(), LevelName(level),
               int(text.size()), text.data());
}

LogCapture::LogCapture() {
  // The sink runs under the log mutex, so the lines vector needs no lock of its own.
  previous_ = SetLogSink([this](LogLevel l, std::string_view s, std::string_view t) {
    lines_.push_back({l, std::string(s), std::string(t)});
  });
}

// Nested captures must end in reverse order, or an outdated sink is put back.
LogCapture::~LogCapture() { SetLogSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view text) const {
  for (auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.text == text) ++n;
  return n;
}

}  // namespace ink
