// Analytics outbox: rows reach the database in batches, at Flush and at destruction; failures are
// logged once, never thrown, and a batch that failed is written when the database works again.
#include "platform/services/analytics_outbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "support/temp_dir.h"

using ink::AnalyticsOutbox;
using ink::LogCapture;
using ink::LogLevel;
using ink::OutboxOptions;
using ink::ReadOutbox;

namespace {

// Nothing is written unless Flush or the destructor asks for it.
OutboxOptions OnlyOnDemand() {
  // A million rows or an hour is far beyond what a test reaches, so neither limit can trigger a
  // write by itself.
  OutboxOptions o;
  o.batchSize = 1000000;
  o.flushInterval = std::chrono::hours(1);
  return o;
}

// Wall clock in milliseconds since the Unix epoch, the same scale as a row's timeMs, so the two
// can be compared directly.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Counts only errors from the analytics subsystem; lines from the preference store or of lower
// level do not matter here.
int ErrorLines(const LogCapture& log) {
  int n = 0;
  for (auto& l : log.lines()) n += l.level == LogLevel::Error && l.subsystem == "analytics";
  return n;
}

}  // namespace

TEST(AnalyticsOutbox, QueuedEventsAreWrittenWhenTheOutboxIsDestroyed) {
  ink::testing::TempDir dir;
  const std::string db = dir / "prefs.db";
  ink::PreferenceStore prefs(db);  // the outbox shares the store's database
  const int64_t before = NowMs();
  {
    // The inner scope exists for its closing brace: the outbox's destructor does the writing, and
    // the rows are read after it.
    AnalyticsOutbox outbox(prefs.DatabasePath(), OnlyOnDemand());
    outbox.LogEvent("level_5", "level", 1);
    outbox.ReportEvent("level_5");
    outbox.LogEvent("show_inter", "Button", 1);
    outbox.ReportEvent("show_inter");
    // The quote and the SQL in this name must be stored as plain text: the row comes back
    // unchanged and the four before it survive. The value also covers a negative number.
    outbox.LogEvent("x'); DELETE FROM analytics_outbox; --", "p", -7);
    EXPECT_TRUE(ReadOutbox(db, 0).rows.empty()) << "nothing written before the flush";
  }
  auto read = ReadOutbox(db, 0);
  ASSERT_TRUE(read.ok) << read.error;
  // LogEvent gives an "analytics" row with parameter and value, ReportEvent a "reporter" row with
  // neither, all in call order.
  ASSERT_EQ(read.rows.size(), 5u);
  const struct {
    const char* service;
    const char* event;
    const char* param;
    int value;
  } expected[] = {
      {"analytics", "level_5", "level", 1},
      {"reporter", "level_5", nullptr, 0},
      {"analytics", "show_inter", "Button", 1},
      {"reporter", "show_inter", nullptr, 0},
      {"analytics", "x'); DELETE FROM analytics_outbox; --", "p", -7},
  };
  for (size_t i = 0; i < 5; ++i) {
    const auto& row = read.rows[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(row.service, expected[i].service);
    EXPECT_EQ(row.event, expected[i].event);
    // A null param in the table means that both optional columns must be absent, not empty or
    // zero.
    EXPECT_EQ(row.param.has_value(), expected[i].param != nullptr);
    EXPECT_EQ(row.value.has_value(), expected[i].param != nullptr);
    if (expected[i].param) {
      EXPECT_EQ(*row.param, expected[i].param);
      EXPECT_EQ(*row.value, expected[i].value);
    }
    // The time must lie between the start of the test and now, which holds whether it is taken at
    // queueing or at writing.
    EXPECT_GE(row.timeMs, before);
    EXPECT_LE(row.timeMs, NowMs());
  }
}

// The second argument of ReadOutbox limits the result to the newest rows, still listed oldest
// first: 3 of 10 gives level_8 to level_10. 0 means no limit, and a limit above the row count
// returns what there is.
TEST(AnalyticsOutbox, FlushWritesWhileRunningAndTheLastRowsReadOldestFirst) {
  ink::testing::TempDir dir;
  const std::string db = dir / "prefs.db";
  AnalyticsOutbox outbox(db, OnlyOnDemand());
  for (int i = 1; i <= 10; ++i) outbox.LogEvent("level_" + std::to_string(i), "level", 1);
  ASSERT_TRUE(outbox.Flush());
  const struct {
    size_t last;
    size_t count;
    const char* first;
  } cases[] = {{0, 10, "level_1"}, {3, 3, "level_8"}, {1, 1, "level_10"}, {100, 10, "level_1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    auto read = ReadOutbox(db, c.last);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.rows.size(), c.count);
    EXPECT_EQ(read.rows.front().event, c.first);
    EXPECT_EQ(read.rows.back().event, "level_10");
  }
}

TEST(AnalyticsOutbox, SharesTheFileWithPreferenceWritesWithoutLosingEither) {
  ink::testing::TempDir dir;
  const std::string db = dir / "prefs.db";
  LogCapture log;
  ink::PreferenceStore prefs(db);
  {
    OutboxOptions small;
    // Small batches and a 1 ms interval make the outbox write many times while the loop is saving
    // preferences to the same file.
    small.batchSize = 8;
    small.flushInterval = std::chrono::milliseconds(1);
    AnalyticsOutbox outbox(prefs.DatabasePath(), small);
    for (int i = 0; i < 300; ++i) {
      prefs.SetInt("Level", i);
      outbox.LogEvent("level_" + std::to_string(i), "level", 1);
    }
  }
  EXPECT_EQ(ErrorLines(log), 0);
  // A second store opened on the file reads what was really saved; -1 would mean the key is
  // missing.
  EXPECT_EQ(ink::PreferenceStore(db).GetInt("Level", -1), 299);
  auto read = ReadOutbox(db, 0);
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.rows.size(), 300u);
  // Order must hold across batches as well as inside one, so every row is checked by position.
  for (int i = 0; i < 300; ++i) EXPECT_EQ(read.rows[size_t(i)].event, "level_" + std::to_string(i));
}

TEST(AnalyticsOutbox, UnwritableDatabaseIsLoggedOnceAndNeverStopsTheCaller) {
  ink::testing::TempDir dir;
  // An ordinary file stands where the database's folder should be, so opening the database fails
  // on every try.
  ink::testing::WriteFile(dir / "blocker", "not a folder");
  LogCapture log;
  size_t dropped = 0;
  {
    AnalyticsOutbox outbox(dir / "blocker/prefs.db", OnlyOnDemand());
    outbox.LogEvent("level_2", "level", 1);
    EXPECT_FALSE(outbox.Flush());
    outbox.ReportEvent("level_2");
    EXPECT_FALSE(outbox.Flush());
    // The second failed flush adds no error line, because it belongs to the same run of failures.
    EXPECT_EQ(ErrorLines(log), 1) << "a run of failures is logged once";
    dropped = outbox.DroppedCount();
    EXPECT_EQ(dropped, 0u) << "kept for a retry";
  }
  // Destruction is the last chance to write, so the one logged and the one reported event are
  // given up there. The capture outlives the outbox and sees the message.
  EXPECT_TRUE(log.Contains("dropping 2 analytics events"));
}

TEST(AnalyticsOutbox, EventsHeldThroughFailuresAreWrittenOnceTheDatabaseWorks) {
  ink::testing::TempDir dir;
  const std::string db = dir / "later/prefs.db";  // its folder does not exist yet
  LogCapture log;
  AnalyticsOutbox outbox(db, OnlyOnDemand());
  outbox.LogEvent("level_3", "level", 1);
  // The outbox does not create the missing folder; the flush fails and level_3 stays queued.
  EXPECT_FALSE(outbox.Flush());
  std::filesystem::create_directories(dir / "later");
  outbox.LogEvent("level_4", "level", 1);
  // One flush writes both the held event and the new one, with the older first.
  EXPECT_TRUE(outbox.Flush());
  EXPECT_TRUE(log.Contains("work again"));
  auto read = ReadOutbox(db, 0);
  ASSERT_EQ(read.rows.size(), 2u);
  EXPECT_EQ(read.rows[0].event, "level_3");
  EXPECT_EQ(read.rows[1].event, "level_4");
}

TEST(AnalyticsOutbox, BoundedWhileFailing) {
  ink::testing::TempDir dir;
  OutboxOptions o = OnlyOnDemand();
  // Room for 5 pending events and 12 reported: 12 - 5 = 7 must be dropped, and the message says
  // the old ones go.
  o.maxPending = 5;
  LogCapture log;
  AnalyticsOutbox outbox(dir / "missing/prefs.db", o);
  for (int i = 0; i < 12; ++i) outbox.ReportEvent("e");
  outbox.Flush();
  EXPECT_EQ(outbox.DroppedCount(), 7u);
  EXPECT_TRUE(log.Contains("dropped 7 old analytics events"));
}

TEST(ReadOutbox, MissingFileIsAnErrorAndAStoreWithoutEventsIsEmpty) {
  ink::testing::TempDir dir;
  auto missing = ReadOutbox(dir / "nothing.db", 10);
  EXPECT_FALSE(missing.ok);
  // A missing file gets its own error text, which tells it apart from a file that cannot be read.
  EXPECT_NE(missing.error.find("no database"), std::string::npos);

  { ink::PreferenceStore(dir / "prefs.db").SetInt("Level", 2); }
  // Only a preference store has used this database, and that counts as success with no rows.
  auto empty = ReadOutbox(dir / "prefs.db", 10);
  EXPECT_TRUE(empty.ok) << empty.error;
  EXPECT_TRUE(empty.rows.empty());

  // The file exists but its 5000 equal bytes are no database, so the error has to come from
  // reading it.
  ink::testing::WriteFile(dir / "garbage.db", std::string(5000, 'g'));
  auto garbage = ReadOutbox(dir / "garbage.db", 10);
  EXPECT_FALSE(garbage.ok);
  EXPECT_FALSE(garbage.error.empty());
}

TEST(FormatOutboxRow, OneLinePerRow) {
  // 1714564800123 ms is 1714564800 s, noon UTC on 2024-05-01, plus 123 ms. The row's leading
  // number is not printed.
  ink::OutboxRow first{1, 1714564800123, "analytics", "level_5", std::string("level"), 1};
  ink::OutboxRow second{2, 1714564800000, "reporter", "show_inter", std::nullopt, std::nullopt};
  EXPECT_EQ(ink::FormatOutboxRow(first), "2024-05-01T12:00:00.123Z  analytics  level_5  level=1");
  // Whole seconds still show three digits, .000, and without a parameter the line ends after the
  // event name.
  EXPECT_EQ(ink::FormatOutboxRow(second), "2024-05-01T12:00:00.000Z  reporter  show_inter");
}
