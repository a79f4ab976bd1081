// Preference store on SQLite: a write-through copy in memory, one row per key on disk.
#include "platform/prefs/preference_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/log.h"
#include "platform/prefs/durable_storage.h"
#include "platform/prefs/sqlite_handle.h"

namespace fs = std::filesystem;

namespace ink {
namespace {

constexpr const char* kSub = "prefs";

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::string TimestampSuffix() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames `path` (and the journal files SQLite keeps beside it) to a free name with a timestamp
// suffix. A stale write-ahead log must never meet the fresh database, so it moves too.
std::string MoveAside(const std::string& path, std::error_code& ec) {
  std::string base = path + ".broken-" + TimestampSuffix();
  std::string target = base;
  for (int n = 2; fs::exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) return {};
  for (const char* extra : {"-wal", "-shm", "-journal"}) {
    std::error_code ignored;
    if (fs::exists(path + extra, ignored)) fs::rename(path + extra, target + extra, ignored);
  }
  return target;
}

}  // namespace

std::string DefaultDataDir() {
  fs::path dir;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for this variable and are ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute())
    dir = fs::path(xdg) / "inkshield";
  else
    dir = fs::path(HomeDir()) / ".local" / "share" / "inkshield";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) Log::Error(kSub, "cannot create data folder ", dir.string(), ": ", ec.message());
  return dir.string();
}

struct PreferenceStore::Db {
  sql::Connection conn;
  sql::Statement upsert, remove;
  std::string error;
  int rc = SQLITE_OK;

  bool Fail(int code) {
    rc = code;
    error = conn.Error();
    return false;
  }

  // Opens read-write, checks the file and prepares the statements.
  bool OpenReadWrite(const std::string& path) {
    if (int r = conn.Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); r != SQLITE_OK) return Fail(r);
    sqlite3_busy_timeout(conn.get(), 2000);
    // WAL lets the analytics writer's own connection commit without blocking these reads;
    // FULL makes every commit reach the disk before the call returns.
    if (int r = conn.Exec("PRAGMA journal_mode=WAL"); r != SQLITE_OK) return Fail(r);
    if (int r = conn.Exec("PRAGMA synchronous=FULL"); r != SQLITE_OK) return Fail(r);
    if (!Check()) return false;
    if (sqlite3_db_readonly(conn.get(), "main") == 1) {
      rc = SQLITE_READONLY;
      error = "database is read-only";
      return false;
    }
    if (int r = conn.Exec(
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
        r != SQLITE_OK)
      return Fail(r);
    if (int r = upsert.Prepare(conn.get(),
                               "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        r != SQLITE_OK)
      return Fail(r);
    if (int r = remove.Prepare(conn.get(), "DELETE FROM prefs WHERE key = ?1"); r != SQLITE_OK)
      return Fail(r);
    return true;
  }

  bool OpenReadOnly(const std::string& path) {
    if (conn.Open(path, SQLITE_OPEN_READONLY) == SQLITE_OK) {
      sqlite3_busy_timeout(conn.get(), 2000);
      if (Check()) return true;
      if (sql::IsCorruption(rc)) return false;
    }
    // A WAL database in a folder we cannot write has no shared-memory file to read through;
    // reading it as immutable needs none (a cleanly closed database holds all its data).
    if (int r = conn.Open(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI); r != SQLITE_OK)
      return Fail(r);
    return Check();
  }

  static std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
      if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", c);
        uri += buf;
      } else {
        uri += char(c);
      }
    }
    return uri + "?immutable=1";
  }

  bool Check() {
    sql::Statement check;
    if (int r = check.Prepare(conn.get(), "PRAGMA quick_check"); r != SQLITE_OK) return Fail(r);
    int r = check.Step();
    if (r != SQLITE_ROW) return Fail(r);
    if (std::string verdict = check.ColumnText(0); verdict != "ok") {
      rc = SQLITE_CORRUPT;
      error = "integrity check: " + verdict;
      return false;
    }
    return true;
  }
};

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) { Open(); }

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::TryOpenFile() {
  auto db = std::make_unique<Db>();
  if (!db->OpenReadWrite(path_)) {
    openError_ = db->error;
    openRc_ = db->rc;
    return false;
  }
  LoadFrom(*db);
  db_ = std::move(db);
  return true;
}

void PreferenceStore::Open() {
  std::error_code ec;
  if (fs::path parent = fs::path(path_).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
  if (TryOpenFile()) return;
  const std::string reason = openError_;

  if (!fs::exists(path_, ec)) {
    Log::Error(kSub, "cannot create ", path_, " (", reason, "); preferences are kept in memory for this run");
    return;
  }

  // A file that still reads as a database is kept where it is: its values are copied into memory
  // so this run goes on with them, and nothing on disk is touched.
  if (!sql::IsCorruption(openRc_)) {
    Db readOnly;
    if (readOnly.OpenReadOnly(path_)) {
      LoadFrom(readOnly);
      Log::Error(kSub, "cannot write ", path_, " (", reason, "); read ", values_.size(),
                 " values, changes are kept in memory for this run");
      return;
    }
  }

  movedAside_ = MoveAside(path_, ec);
  if (movedAside_.empty()) {
    Log::Error(kSub, "cannot read ", path_, " (", reason, ") and cannot move it aside (", ec.message(),
               "); preferences are kept in memory for this run");
    return;
  }
  Log::Warning(kSub, "cannot read ", path_, " (", reason, "); moved it to ", movedAside_,
               " and started a fresh store");
  if (TryOpenFile()) return;
  Log::Error(kSub, "cannot create a fresh ", path_, " (", openError_,
             "); preferences are kept in memory for this run");
}

void PreferenceStore::LoadFrom(Db& db) {
  values_.clear();
  sql::Statement select;
  if (select.Prepare(db.conn.get(), "SELECT key, value FROM prefs") != SQLITE_OK) return;  // no table yet
  while (select.Step() == SQLITE_ROW) {
    std::string key = select.ColumnText(0);
    int64_t v = select.ColumnInt64(1);
    if (select.ColumnType(1) != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max()) {
      Log::Warning(kSub, "ignoring stored value of '", key, "': not a 32-bit integer");
      continue;
    }
    values_[key] = int(v);
  }
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  if (!db_) return;
  auto& st = db_->upsert;
  st.Bind(1, key);
  st.Bind(2, int64_t(value));
  int rc = st.Step();
  st.Reset();
  if (rc != SQLITE_DONE)
    Log::Error(kSub, "cannot save '", key, "' = ", value, ": ", db_->conn.Error(), "; kept in memory");
  else
    PersistDataFolder();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  if (!db_) return;
  auto& st = db_->remove;
  st.Bind(1, key);
  int rc = st.Step();
  st.Reset();
  if (rc != SQLITE_DONE)
    Log::Error(kSub, "cannot delete '", key, "': ", db_->conn.Error());
  else
    PersistDataFolder();
}

bool PreferenceStore::IsPersistent() const { return db_ != nullptr; }

std::string PreferenceStore::DatabasePath() const { return db_ ? path_ : std::string(); }

}  // namespace ink
