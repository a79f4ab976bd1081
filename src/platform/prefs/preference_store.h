// Persistent integers by string key, on SQLite. Every write is on disk when the call returns.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ink {

// The folder the game keeps its data in: $XDG_DATA_HOME/inkshield when that is an absolute path,
// else ~/.local/share/inkshield. Created when missing; a failure to create it is logged and the
// path is returned anyway (opening a store there then falls back to memory).
std::string DefaultDataDir();

// Main thread only. Reads come from a copy held in memory, so they never touch the disk.
// A database that cannot be read is moved aside (renamed with a timestamp suffix) and a fresh one
// is used; a readable database that cannot be written is read once and kept in memory; when no
// file can be used at all the store lives in memory for this run. Each case is logged.
class PreferenceStore {
 public:
  // `path` names the database file; its folder is created when missing.
  explicit PreferenceStore(std::string path);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int GetInt(std::string_view key, int defaultValue) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  // True while writes reach the file; false once the store fell back to memory.
  bool IsPersistent() const;
  // The database file in use, or empty when the store lives in memory. Other connections to the
  // same file (the analytics outbox) open this path.
  std::string DatabasePath() const;
  // Where a broken database was moved this run, or empty.
  const std::string& MovedAsidePath() const { return movedAside_; }

 private:
  struct Db;
  void Open();
  bool TryOpenFile();
  void LoadFrom(Db& db);

  std::string path_;
  std::string movedAside_;
  std::string openError_;
  int openRc_ = 0;
  std::unique_ptr<Db> db_;
  std::map<std::string, int, std::less<>> values_;
};

}  // namespace ink
