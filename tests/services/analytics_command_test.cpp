// `inkshield analytics`: the outbox written by the real analytics services, printed in order.
#include "services/analytics_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/prefs/preference_store.h"
#include "platform/services/analytics_outbox.h"
#include "support/temp_dir.h"

using namespace ink;
using namespace ink::testing;

namespace {

// A newline at the end of the text adds no empty element, so "a\nb\n" gives two lines and an empty
// string gives none. The size checks below rely on this to count printed rows.
std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The length test has to come first: with a tail longer than `s` the unsigned subtraction would
// wrap round to a huge offset.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(AnalyticsCommand, PrintsTheLastRowsOldestFirst) {
  TempDir dir;
  PreferenceStore prefs(dir / "prefs.db");
  {
    AnalyticsOutbox outbox(prefs.DatabasePath());
    outbox.LogEvent("level_5", "level", 1);
    outbox.ReportEvent("level_5");
    outbox.LogEvent("show_inter", "Button", 1);
    outbox.ReportEvent("show_inter");
    // The rows have to be in the database before the command reads it, so a failed flush ends the
    // test here. The outbox itself is destroyed at the end of this block, before the first read.
    ASSERT_TRUE(outbox.Flush());
  }
  std::ostringstream all, last, err;
  // A limit of 0 prints every row: two logged and two reported events make four lines.
  EXPECT_EQ(PrintAnalytics(prefs.DatabasePath(), 0, all, err), 0);
  auto lines = SplitLines(all.str());
  ASSERT_EQ(lines.size(), 4u) << all.str();
  EXPECT_TRUE(EndsWith(lines[0], "level_5  level=1")) << lines[0];
  EXPECT_NE(lines[1].find("reporter"), std::string::npos);

  // A limit of 2 keeps the newest two of the four rows, yet still prints them oldest first: the
  // logged "show_inter" row, then its reported one.
  EXPECT_EQ(PrintAnalytics(prefs.DatabasePath(), 2, last, err), 0);
  lines = SplitLines(last.str());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(EndsWith(lines[0], "show_inter  Button=1")) << lines[0];
  EXPECT_NE(lines[1].find("show_inter"), std::string::npos);
  EXPECT_TRUE(err.str().empty());
}

TEST(AnalyticsCommand, NothingLoggedYetIsNotAnError) {
  TempDir dir;
  PreferenceStore prefs(dir / "prefs.db");
  prefs.SetInt("Level", 3);  // a database without an outbox
  const struct {
    const char* name;
    std::string path;
  } cases[] = {{"no outbox", prefs.DatabasePath()}, {"no database", dir / "missing.db"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out, err;
    // Both cases count as success: status 0, the message on the normal output and nothing on the
    // error stream.
    EXPECT_EQ(PrintAnalytics(c.path, 0, out, err), 0);
    EXPECT_NE(out.str().find("no analytics events"), std::string::npos) << out.str();
    EXPECT_TRUE(err.str().empty());
  }
}

TEST(AnalyticsCommand, UnreadableDatabaseIsOneLineAndStatusTwo) {
  TempDir dir;
  // The file exists but its bytes form no database, which sets this case apart from the missing
  // file above that returns 0.
  WriteFile(dir / "broken.db", std::string(4096, 'x'));
  std::ostringstream out, err;
  EXPECT_EQ(PrintAnalytics(dir / "broken.db", 0, out, err), 2);
  EXPECT_TRUE(out.str().empty());
  EXPECT_EQ(SplitLines(err.str()).size(), 1u) << err.str();
}

}  // namespace
