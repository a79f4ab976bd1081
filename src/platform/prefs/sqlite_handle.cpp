// RAII wrappers over SQLite handles.
#include "platform/prefs/sqlite_handle.h"

namespace ink::sql {

// Wraps a SQLite connection and its prepared statements, passing failures back as result codes; a
// failed open keeps its message in openError_, because the handle is closed before Error can ask
// it.
int Connection::Open(const std::string& path, int flags) {
  Close();
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, so the text must be copied
    // before Close frees it.
    openError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    return rc;
  }
  sqlite3_extended_result_codes(db_, 1);
  return rc;
}

void Connection::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

int Connection::Exec(const char* sql) {
  if (!db_) return SQLITE_MISUSE;
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

std::string Connection::Error() const {
  if (!db_) return openError_.empty() ? "not open" : openError_;
  return sqlite3_errmsg(db_);
}

int Statement::Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  return sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
}

}  // namespace ink::sql
