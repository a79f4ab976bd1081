// Preference store: durability, defaults, broken databases and unusable folders.
#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using ink::LogCapture;
using ink::LogLevel;
using ink::PreferenceStore;

namespace {

using ink::testing::TempDir;
using ink::testing::WriteFile;

// Exercises PreferenceStore against real files in temporary folders. A typical test writes through
// one store, lets it close, then opens a second on the same path, so that what it reads comes from
// disk rather than from the first object. Other tests prepare a damaged, unwritable or oddly
// filled database first and check both the values returned and the log lines. The last test covers
// the choice of data folder through environment variables.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Level, subsystem and text must match within one line; the text may be any part of it.
bool HasLine(const LogCapture& log, LogLevel level, const std::string& text) {
  for (auto& l : log.lines())
    if (l.level == level && l.subsystem == "prefs" && l.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(PreferenceStore, ValuesSurviveReopeningAndMissingKeysReadTheDefault) {
  TempDir dir;
  const std::string db = dir / "prefs.db";
  // Both ends of the int range, a stored zero, an empty key, a non-ASCII key and a key holding SQL
  // all have to come back unchanged.
  const std::pair<std::string, int> values[] = {
      {"Level", 12},
      {"MaxLevel", INT_MAX},
      {"Star", INT_MIN},
      {"sound", 0},
      {"", 7},
      {"ключ", -3},
      {"x'); DROP TABLE prefs; --", 99},
  };
  {
    // The inner scope closes this store before the second one opens the file.
    PreferenceStore store(db);
    ASSERT_TRUE(store.IsPersistent());
    for (auto& [k, v] : values) store.SetInt(k, v);
    store.SetInt("rated", 1);
    store.SetInt("Level", 13);  // overwrite keeps one row
    store.DeleteKey("rated");
  }
  PreferenceStore store(db);
  for (auto& [k, v] : values) {
    EXPECT_TRUE(store.HasKey(k)) << k;
    // The fallback of -1 is not among the stored values, so a lost key cannot pass as a stored
    // one. Level expects 13 because it was overwritten after the loop.
    EXPECT_EQ(store.GetInt(k, -1), k == "Level" ? 13 : v) << k;
  }
  EXPECT_FALSE(store.HasKey("rated"));
  EXPECT_EQ(store.GetInt("rated", 0), 0);
  EXPECT_EQ(store.GetInt("music", 5), 5);
  EXPECT_EQ(store.GetInt("level", 1), 1) << "keys are case-sensitive";
}

TEST(PreferenceStore, WriteIsOnDiskWhenTheCallReturns) {
  TempDir dir;
  const std::string db = dir / "prefs.db";
  // The child opens its store after the fork, and the parent opens its own only after the child is
  // gone, so no SQLite connection crosses the fork.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PreferenceStore store(db);
    store.SetInt("Level", 42);
    raise(SIGKILL);  // no destructor, no flush: only what the call itself made durable remains
    // Reached only if the signal did not kill the child; the exit is then a normal one and the
    // WIFSIGNALED check fails.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  PreferenceStore store(db);
  EXPECT_EQ(store.GetInt("Level", 1), 42);
}

TEST(PreferenceStore, BrokenFileIsMovedAsideAndAFreshStoreIsUsed) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The first case fails on its opening bytes. The second has the right 16-byte SQLite signature,
  // so the damage shows only beyond it; the explicit length 16 keeps the closing zero byte, which
  // a plain C string would drop.
  const Case cases[] = {
      {"garbage", std::string("\x01\x02not a database at all\xff\xfe") + std::string(4000, 'x')},
      {"sqlite header, garbage pages", std::string("SQLite format 3\0", 16) + std::string(8000, '\x7f')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string db = dir / "prefs.db";
    WriteFile(db, c.bytes);
    // Capturing starts before the store is built because the warning is logged while it opens.
    LogCapture log;
    {
      PreferenceStore store(db);
      EXPECT_TRUE(store.IsPersistent());
      EXPECT_EQ(store.GetInt("Level", 1), 1);
      ASSERT_FALSE(store.MovedAsidePath().empty());
      EXPECT_EQ(ReadFile(store.MovedAsidePath()), c.bytes) << "the broken file is kept as it was";
      EXPECT_TRUE(HasLine(log, LogLevel::Warning, store.MovedAsidePath()));
      store.SetInt("Level", 3);
    }
    // The replacement must be a sound database itself: it opens without being moved aside and
    // still holds the 3.
    PreferenceStore reopened(db);
    EXPECT_TRUE(reopened.MovedAsidePath().empty());
    EXPECT_EQ(reopened.GetInt("Level", 1), 3);
  }
}

TEST(PreferenceStore, EmptyFileIsAValidEmptyStore) {
  TempDir dir;
  const std::string db = dir / "prefs.db";
  // SQLite treats a zero-length file as a new database, so it must not count as broken.
  WriteFile(db, "");
  PreferenceStore store(db);
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_TRUE(store.MovedAsidePath().empty());
}

TEST(PreferenceStore, UnusableFolderFallsBackToMemory) {
  TempDir dir;
  // A regular file in the middle of the path makes creating the folder fail even for root, which
  // permissions would not.
  WriteFile(dir / "blocker", "a file where a folder should be");
  LogCapture log;
  PreferenceStore store(dir / "blocker/inkshield/prefs.db");
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(store.DatabasePath(), "");
  EXPECT_TRUE(HasLine(log, LogLevel::Error, "kept in memory"));
  store.SetInt("Star", 4);
  EXPECT_EQ(store.GetInt("Star", 0), 4);
  store.DeleteKey("Star");
  EXPECT_FALSE(store.HasKey("Star"));
}

TEST(PreferenceStore, ReadOnlyDatabaseKeepsItsValuesInMemory) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  TempDir dir;
  const std::string db = dir / "prefs.db";
  { PreferenceStore(db).SetInt("Level", 9); }
  // The folder loses write permission while the file keeps its own mode. The database can still be
  // read, but SQLite cannot create a journal beside it.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  LogCapture log;
  {
    PreferenceStore store(db);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("Level", 1), 9);
    EXPECT_TRUE(store.MovedAsidePath().empty());
    EXPECT_TRUE(HasLine(log, LogLevel::Error, "cannot write"));
  }
  // Write permission is needed again so that the temporary folder can be emptied. The checks above
  // are EXPECTs, which do not return early, so this line is reached after a failed one too.
  fs::permissions(dir.path(), fs::perms::owner_all);
}

TEST(PreferenceStore, StoredValuesThatAreNotIntegersReadAsAbsent) {
  TempDir dir;
  const std::string db = dir / "prefs.db";
  { PreferenceStore(db).SetInt("Level", 5); }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  // The store created the table above, so raw rows can be added past its int interface: a text, a
  // number too large for int, and 4294967296, which is 2^32 and would turn into 0 if cut to 32
  // bits.
  ASSERT_EQ(
      sqlite3_exec(raw,
                   "INSERT INTO prefs VALUES('Star', 'lots'); INSERT INTO prefs VALUES('MaxLevel', 1e12);"
                   "INSERT INTO prefs VALUES('music', 4294967296);",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(raw);
  LogCapture log;
  PreferenceStore store(db);
  EXPECT_EQ(store.GetInt("Level", 1), 5);
  // One bad row affects its own key only: Level still reads 5, while these are absent and named in
  // a warning.
  for (const char* key : {"Star", "MaxLevel", "music"}) {
    EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_TRUE(HasLine(log, LogLevel::Warning, key)) << key;
  }
}

TEST(DefaultDataDir, FollowsXdgDataHomeAndCreatesTheFolder) {
  TempDir dir;
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  EXPECT_EQ(ink::DefaultDataDir(), dir / "inkshield");
  EXPECT_TRUE(fs::is_directory(dir / "inkshield"));

  setenv("XDG_DATA_HOME", "relative/path", 1);  // must be ignored
  // HOME points into the temporary folder as well, so the fallback creates its folders there and
  // not in the real home.
  setenv("HOME", dir.path().c_str(), 1);
  EXPECT_EQ(ink::DefaultDataDir(), dir / ".local/share/inkshield");
  EXPECT_TRUE(fs::is_directory(dir / ".local/share/inkshield"));
}
