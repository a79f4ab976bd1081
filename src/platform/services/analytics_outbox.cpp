// Analytics outbox: a queue on the caller's side, a writer thread with its own SQLite connection.
#include "platform/services/analytics_outbox.h"

#include <ctime>
#include <filesystem>
#include <utility>

#include "platform/core/log.h"
#include "platform/prefs/sqlite_handle.h"

namespace ink {
namespace {

// Queues analytics events in memory and moves them in batches into an SQLite table. Enqueue adds
// to `pending_`; Run, on the writer thread, swaps that queue out under the mutex and writes it
// unlocked, while an Emscripten build does the same on the caller's thread through WriteInline. A
// failed batch goes back to the front of the queue, bounded by `maxPending`, until shut-down drops
// it. Flush pairs a numbered request with the writer's completed count. ReadOutbox and
// FormatOutboxRow form the reading side, with a separate read-only connection.
constexpr const char* kSub = "analytics";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS analytics_outbox("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " time INTEGER NOT NULL,"
    " service TEXT NOT NULL,"
    " event TEXT NOT NULL,"
    " param TEXT,"
    " value INTEGER)";

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Owned by the writer thread alone.
class OutboxWriter {
 public:
  explicit OutboxWriter(std::string path) : path_(std::move(path)) {}

  // Writes the whole batch in one transaction, or nothing. `error` explains a failure.
  template <class Events>
  bool Write(const Events& events, std::string& error) {
    // SQLite takes an empty file name as a private temporary database, so without this test the
    // writes would appear to succeed and then vanish.
    if (path_.empty()) {
      error = "no database this run";
      return false;
    }
    if (!conn_ && !Open(error)) return false;
    // IMMEDIATE takes the write lock up front, so contention with another connection shows here,
    // before any row is inserted.
    if (int rc = conn_.Exec("BEGIN IMMEDIATE"); rc != SQLITE_OK) return Fail(rc, error);
    for (const auto& e : events) {
      insert_.Bind(1, e.timeMs);
      insert_.Bind(2, std::string_view(e.service));
      insert_.Bind(3, std::string_view(e.name));
      // SQLite's own reset keeps earlier bindings, so an absent value is bound as null explicitly;
      // otherwise a row could repeat the previous event's parameter.
      if (e.param)
        insert_.Bind(4, std::string_view(*e.param));
      else
        insert_.BindNull(4);
      if (e.value)
        insert_.Bind(5, *e.value);
      else
        insert_.BindNull(5);
      int rc = insert_.Step();
      insert_.Reset();
      if (rc != SQLITE_DONE) {
        // The message is read before ROLLBACK, which would replace the connection's last error
        // with its own result.
        error = conn_.Error();
        conn_.Exec("ROLLBACK");
        return Fail(rc, error);
      }
    }
    if (int rc = conn_.Exec("COMMIT"); rc != SQLITE_OK) {
      error = conn_.Error();
      conn_.Exec("ROLLBACK");
      return Fail(rc, error);
    }
    return true;
  }

 private:
  bool Open(std::string& error) {
    // The preference store normally created the file already; never create its folder here.
    if (int rc = conn_.Open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); rc != SQLITE_OK) {
      error = conn_.Error();
      return false;
    }
    // Set before the statements below, since switching the journal mode and creating the table can
    // themselves meet a lock held by another connection.
    sqlite3_busy_timeout(conn_.get(), 5000);
    // With a write-ahead log, readers can carry on during a commit. NORMAL then syncs less often:
    // a power cut may lose the latest commits but does not corrupt the file.
    int rc = conn_.Exec("PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK) rc = conn_.Exec("PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK) rc = conn_.Exec(kCreateTable);
    if (rc == SQLITE_OK)
      rc = insert_.Prepare(
          conn_.get(),
          "INSERT INTO analytics_outbox(time, service, event, param, value) VALUES(?1, ?2, ?3, ?4, ?5)");
    if (rc != SQLITE_OK) {
      error = conn_.Error();
      // The statement goes before its connection, which SQLite will not fully close while
      // statements remain. A closed connection also makes the next Write run Open again.
      insert_.Finalize();
      conn_.Close();
      return false;
    }
    return true;
  }

  bool Fail(int rc, std::string& error) {
    if (error.empty()) error = conn_.Error();
    // A broken file or connection is opened afresh at the next attempt; a busy one is just retried.
    if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) {
      insert_.Finalize();
      conn_.Close();
    }
    return false;
  }

  std::string path_;
  sql::Connection conn_;
  sql::Statement insert_;
};

}  // namespace

// Gives the header a nested name it can forward-declare, while the real class stays in this file's
// unnamed namespace.
struct AnalyticsOutbox::Writer : OutboxWriter {
  using OutboxWriter::OutboxWriter;
};

AnalyticsOutbox::AnalyticsOutbox(std::string databasePath, OutboxOptions options)
    : path_(std::move(databasePath)), options_(options) {
  if (path_.empty()) Log::Error(kSub, "no database this run: analytics events are not kept");
#ifdef __EMSCRIPTEN__
  inlineWriter_ = std::make_unique<Writer>(path_);
#else
  // Started in the body, when every member is initialised, including those declared after
  // `thread_`. `inlineWriter_` stays null here, which is how Enqueue and Flush choose the threaded
  // path.
  thread_ = std::thread([this] { Run(); });
#endif
}

AnalyticsOutbox::~AnalyticsOutbox() {
#ifdef __EMSCRIPTEN__
  WriteInline(true);
#else
  {
    // Setting the flag under the mutex keeps the writer from missing it between testing its
    // condition and going to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
#endif
}

// The browser's writer: the same batches, transactions and failure handling as the thread's,
// run at once on the caller's thread (a write to the page's in-memory file system is quick).
void AnalyticsOutbox::WriteInline(bool stopping) {
  std::vector<Event> batch;
  batch.swap(pending_);
  if (batch.empty()) {
    lastFlushOk_ = true;
    return;
  }
  std::string error;
  const bool ok = inlineWriter_->Write(batch, error);
  // Only the first failure of a run is logged, plus one at shut-down, when the events are really
  // lost.
  if (!ok && (!inlineFailing_ || stopping))
    Log::Error(kSub, "cannot write ", batch.size(), " events to the outbox in ", path_, ": ", error);
  if (ok && inlineFailing_) Log::Info(kSub, "outbox writes work again");
  inlineFailing_ = !ok;
  lastFlushOk_ = ok;
  if (ok) return;
  if (stopping) {
    dropped_ += batch.size();
    Log::Error(kSub, "dropping ", batch.size(), " analytics events at shut-down");
    return;
  }
  pending_ = std::move(batch);
  KeepFailedBatchBounded();
}

// Called with the lock held (or on the page's one thread).
void AnalyticsOutbox::KeepFailedBatchBounded() {
  if (pending_.size() > options_.maxPending) {
    // The oldest events sit at the front and go first: with a bound of 10000 and 10064 waiting,
    // the first 64 are erased and counted.
    size_t excess = pending_.size() - options_.maxPending;
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(excess));
    dropped_ += excess;
    Log::Warning(kSub, "dropped ", excess, " old analytics events while the outbox cannot be written");
  }
}

void AnalyticsOutbox::LogEvent(std::string_view name, std::string_view paramName, int value) {
  // The time is taken at the call, not at the write, so a delayed or retried batch keeps the true
  // event times. The names are copied because the views may not outlive the call.
  Enqueue({NowMs(), kAnalyticsService, std::string(name), std::string(paramName), int64_t(value)});
}

void AnalyticsOutbox::ReportEvent(std::string_view name) {
  Enqueue({NowMs(), kReporterService, std::string(name), std::nullopt, std::nullopt});
}

void AnalyticsOutbox::Enqueue(Event e) {
  if (inlineWriter_) {
    pending_.push_back(std::move(e));
    // While writes fail, retries wait for a full batch, as the thread waits for its interval.
    if (!inlineFailing_ || pending_.size() >= options_.batchSize) WriteInline(false);
    return;
  }
  bool wake;
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(e));
    wake = pending_.size() >= options_.batchSize;
  }
  // Notified after the lock is released, so the woken writer does not at once block on the mutex.
  if (wake) wake_.notify_one();
}

bool AnalyticsOutbox::Flush() {
  if (inlineWriter_) {
    WriteInline(false);
    return lastFlushOk_;
  }
  std::unique_lock lock(mutex_);
  // Each caller waits for its own number. If a pass began when the count was 4, its end releases
  // ticket 4, while ticket 5 waits for the next pass, which picks up its events.
  const uint64_t ticket = ++flushRequested_;
  wake_.notify_one();
  flushed_.wait(lock, [&] { return flushCompleted_ >= ticket; });
  return lastFlushOk_;
}

size_t AnalyticsOutbox::DroppedCount() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void AnalyticsOutbox::Run() {
  // Lives on this thread's stack, so the connection is opened, used and closed by this thread
  // alone.
  OutboxWriter writer(path_);
  bool failing = false;
  std::unique_lock lock(mutex_);
  for (;;) {
    // While writes fail, a full queue does not wake the writer: retries wait for the interval.
    wake_.wait_for(lock, options_.flushInterval, [&] {
      return stop_ || (!failing && pending_.size() >= options_.batchSize) ||
             flushRequested_ > flushCompleted_;
    });
    // Read under the same lock as the swap, so every event queued before that flush request is in
    // this batch or was handled by an earlier one.
    const uint64_t ticket = flushRequested_;
    const bool stopping = stop_;
    std::vector<Event> batch;
    batch.swap(pending_);
    // Released for the slow write, so callers can go on queuing meanwhile.
    lock.unlock();

    std::string error;
    const bool ok = batch.empty() || writer.Write(batch, error);
    if (!ok && (!failing || stopping))
      Log::Error(kSub, "cannot write ", batch.size(), " events to the outbox in ", path_, ": ", error);
    if (ok && failing && !batch.empty()) Log::Info(kSub, "outbox writes work again");
    // An empty pass never touched the database, so it leaves the failure state as it was.
    if (!batch.empty()) failing = !ok;

    lock.lock();
    if (!ok) {
      if (stopping) {
        dropped_ += batch.size();
        Log::Error(kSub, "dropping ", batch.size(), " analytics events at shut-down");
      } else {
        // Keep the failed batch ahead of newer events for the next attempt, within the bound.
        batch.insert(batch.end(), std::make_move_iterator(pending_.begin()),
                     std::make_move_iterator(pending_.end()));
        pending_ = std::move(batch);
        KeepFailedBatchBounded();
      }
    }
    if (ticket > flushCompleted_) {
      flushCompleted_ = ticket;
      lastFlushOk_ = ok;
      flushed_.notify_all();
    }
    // Events queued while the last batch was written still go out before the thread ends.
    if (stopping && (pending_.empty() || !ok)) {
      if (!pending_.empty()) {
        dropped_ += pending_.size();
        pending_.clear();
      }
      break;
    }
  }
}

OutboxReadResult ReadOutbox(const std::string& databasePath, size_t lastN) {
  OutboxReadResult result;
  std::error_code ec;
  // A missing file is an error, whereas a missing table below is a successful read with no rows.
  if (!std::filesystem::exists(databasePath, ec)) {
    result.error = "no database at " + databasePath;
    return result;
  }
  sql::Connection conn;
  if (conn.Open(databasePath, SQLITE_OPEN_READONLY) != SQLITE_OK) {
    result.error = "cannot open " + databasePath + ": " + conn.Error();
    return result;
  }
  sqlite3_busy_timeout(conn.get(), 2000);
  sql::Statement exists;
  if (exists.Prepare(conn.get(),
                     "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'analytics_outbox'") !=
      SQLITE_OK) {
    result.error = "cannot read " + databasePath + ": " + conn.Error();
    return result;
  }
  int rc = exists.Step();
  if (rc == SQLITE_DONE) {  // nothing was ever logged
    result.ok = true;
    return result;
  }
  if (rc != SQLITE_ROW) {
    result.error = "cannot read " + databasePath + ": " + conn.Error();
    return result;
  }
  sql::Statement select;
  if (select.Prepare(conn.get(),
                     "SELECT id, time, service, event, param, value FROM "
                     "(SELECT * FROM analytics_outbox ORDER BY id DESC LIMIT ?1) ORDER BY id ASC") !=
      SQLITE_OK) {
    result.error = "cannot read the outbox in " + databasePath + ": " + conn.Error();
    return result;
  }
  // SQLite treats a negative LIMIT as no limit. The inner query picks the newest rows and the
  // outer one restores their order: with ids 1 to 5 and `lastN` 2 it finds 5, 4 and returns 4, 5.
  select.Bind(1, lastN == 0 ? int64_t(-1) : int64_t(lastN));
  while ((rc = select.Step()) == SQLITE_ROW) {
    OutboxRow row;
    row.id = select.ColumnInt64(0);
    row.timeMs = select.ColumnInt64(1);
    row.service = select.ColumnText(2);
    row.event = select.ColumnText(3);
    // The type test keeps null apart from an empty text or a stored 0.
    if (select.ColumnType(4) != SQLITE_NULL) row.param = select.ColumnText(4);
    if (select.ColumnType(5) != SQLITE_NULL) row.value = select.ColumnInt64(5);
    result.rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    result.error = "cannot read the outbox in " + databasePath + ": " + conn.Error();
    // Rows read before the error are discarded, so a failed result never carries a partial list.
    result.rows.clear();
    return result;
  }
  result.ok = true;
  return result;
}

std::string FormatOutboxRow(const OutboxRow& row) {
  // Splits seconds from milliseconds: 1714564800123 gives 1714564800, which is 2024-05-01T12:00:00
  // in UTC, and a remainder of 123, printed as ".123Z".
  std::time_t secs = std::time_t(row.timeMs / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char when[40];
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &tm);
  char ms[8];
  std::snprintf(ms, sizeof ms, ".%03dZ", int(row.timeMs % 1000));
  std::string line = std::string(when) + ms + "  " + row.service + "  " + row.event;
  if (row.param)
    line += "  " + *row.param + "=" + (row.value ? std::to_string(*row.value) : std::string("?"));
  return line;
}

}  // namespace ink
