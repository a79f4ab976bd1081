// Small RAII wrappers over SQLite for the preference store and the analytics outbox.
// Internal to src/platform: include only from .cpp files, never from a public header.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace ink::sql {

class Connection {
 public:
  Connection() = default;
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Returns the SQLite result code; on failure the handle is closed again and Error() explains.
  int Open(const std::string& path, int flags);
  void Close();
  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  // Runs statements that need no parameters. Returns the SQLite result code.
  int Exec(const char* sql);
  std::string Error() const;

 private:
  sqlite3* db_ = nullptr;
  std::string openError_;
};

class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int Prepare(sqlite3* db, std::string_view sql);
  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  explicit operator bool() const { return stmt_ != nullptr; }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  // Parameters are numbered from 1. Text is copied by SQLite.
  void Bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  void Bind(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
  }
  void BindNull(int index) { sqlite3_bind_null(stmt_, index); }
  int Step() { return sqlite3_step(stmt_); }
  int ColumnType(int col) const { return sqlite3_column_type(stmt_, col); }
  int64_t ColumnInt64(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string ColumnText(int col) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// True for result codes that mean the file is not a usable database (as opposed to a lock or
// a permission problem).
inline bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace ink::sql
