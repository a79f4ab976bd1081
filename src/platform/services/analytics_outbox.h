// Local analytics: both analytics services append to an outbox table in the preference database,
// written in batches by a background thread with its own connection (in the browser, which gives
// the page one thread, on the caller's thread as each event comes).
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/analytics_service.h"

namespace ink {

struct OutboxRow {
  int64_t id = 0;
  int64_t timeMs = 0;   // wall-clock time of the event, milliseconds since the Unix epoch
  std::string service;  // AnalyticsOutbox::kAnalyticsService or kReporterService
  std::string event;
  std::optional<std::string> param;  // absent for the second service
  std::optional<int64_t> value;
};

struct OutboxOptions {
  size_t batchSize = 64;                          // this many waiting events wake the writer early
  std::chrono::milliseconds flushInterval{1000};  // otherwise it writes (or retries) this often
  size_t maxPending = 10000;                      // while writes fail, older events beyond this are dropped
};

// LogEvent and ReportEvent only queue the event under a lock; they never touch the disk, so a slow
// or failing database never holds up a frame. Write failures are logged (once per run of failures)
// and retried at the next batch.
class AnalyticsOutbox final : public AnalyticsService, public EventReporter {
 public:
  static constexpr const char* kAnalyticsService = "analytics";
  static constexpr const char* kReporterService = "reporter";

  // `databasePath` is the preference store's database (PreferenceStore::DatabasePath()); an empty
  // path means there is no database this run, and events are dropped with one logged error.
  explicit AnalyticsOutbox(std::string databasePath, OutboxOptions options = {});
  // Writes what is still queued, then stops the writer.
  ~AnalyticsOutbox() override;
  AnalyticsOutbox(const AnalyticsOutbox&) = delete;
  AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

  void LogEvent(std::string_view name, std::string_view paramName, int value) override;
  void ReportEvent(std::string_view name) override;

  // Blocks until every event queued before the call has been written, or its write has failed.
  // Returns true when the outbox holds them all.
  bool Flush();
  // Events given up on so far (dropped while writes failed, or still failing at shut-down).
  size_t DroppedCount() const;

 private:
  struct Event {
    int64_t timeMs;
    const char* service;
    std::string name;
    std::optional<std::string> param;
    std::optional<int64_t> value;
  };

  struct Writer;
  void Enqueue(Event e);
  void Run();
  void WriteInline(bool stopping);
  void KeepFailedBatchBounded();

  const std::string path_;
  const OutboxOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, flushed_;
  std::vector<Event> pending_;
  uint64_t flushRequested_ = 0, flushCompleted_ = 0;
  bool lastFlushOk_ = true;
  bool stop_ = false;
  size_t dropped_ = 0;
  std::thread thread_;
  std::unique_ptr<Writer> inlineWriter_;  // the browser's: no writer thread there
  bool inlineFailing_ = false;
};

struct OutboxReadResult {
  bool ok = false;
  std::string error;            // set when !ok
  std::vector<OutboxRow> rows;  // oldest first
};

// The last `lastN` outbox rows (0: all), oldest first. Opens the database read-only.
OutboxReadResult ReadOutbox(const std::string& databasePath, size_t lastN);

// One line for a row: "2024-05-01T12:00:00.123Z  analytics  level_5  level=1".
std::string FormatOutboxRow(const OutboxRow& row);

}  // namespace ink
