// Crash reports: a child process that dies of a fatal signal leaves a report, which the next
// start lists once; the dependency check runs on a worker thread.
#include "platform/services/local_crash_reporter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using ink::DependencyStatus;
using ink::LocalCrashReporter;

namespace {

// Matches the end of the name only, so a report renamed to ".crash.seen" is not counted among the
// ".crash" files. The folder must exist, as the directory iterator throws otherwise.
std::vector<fs::path> FilesEndingIn(const std::string& dir, const std::string& suffix) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // The length is compared first because the sizes are unsigned: for a name shorter than the
    // suffix the subtraction would wrap round to a huge position, and compare would throw.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(e.path());
  }
  return out;
}

void DieOf(int sig) {
  // abort ends the process even if a handler for SIGABRT returns, whereas raise comes back to its
  // caller in that case.
  if (sig == SIGABRT) std::abort();
  raise(sig);
}

}  // namespace

TEST(LocalCrashReporter, FatalSignalInAChildLeavesAReportListedOnceAtTheNextStart) {
  const struct {
    int sig;
    const char* line;
  } cases[] = {
      {SIGSEGV, "signal: SIGSEGV (11)"}, {SIGABRT, "signal: SIGABRT (6)"}, {SIGFPE, "signal: SIGFPE (8)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A new folder for each signal, so that exactly one report can be expected below.
    ink::testing::TempDir dir;
    const std::string crashes = dir / "crashes";
    ASSERT_EQ(LocalCrashReporter::CheckFolder(crashes), DependencyStatus::Available);

    // The child gets its own copy of the test's state, so a failed check in it would never reach
    // the parent. It can tell the outcome only through the way it ends and the file it leaves.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Drops the child's log output so that it does not mix with the parent's.
      ink::SetLogSink([](ink::LogLevel, std::string_view, std::string_view) {});
      LocalCrashReporter reporter(crashes);
      reporter.Start();
      DieOf(c.sig);
      // Reached only if the signal did not end the process. _exit keeps the child from running the
      // remaining tests as a second copy, and 77 then shows up in the message of the parent's
      // WIFSIGNALED check.
      _exit(77);  // the handler must not let the process go on
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WTERMSIG has a meaning only when this holds, so it is asserted first.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.sig) << "the default action still ends the process";

    auto reports = FilesEndingIn(crashes, ".crash");
    ASSERT_EQ(reports.size(), 1u);
    const std::string text = ink::testing::ReadFile(reports[0].string());
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    // The id fork returned ties the report to the child and not to the process that started it.
    EXPECT_NE(text.find("pid: " + std::to_string(child)), std::string::npos) << text;
    const auto trace = text.find("backtrace:\n");
    ASSERT_NE(trace, std::string::npos);
    // The heading is 11 characters long, so a size above trace + 12 means that at least two
    // characters follow it.
    EXPECT_GT(text.size(), trace + 12) << "at least one frame";

    // Has to be in place before the listing, which is what writes the signal line to the log.
    ink::LogCapture log;
    LocalCrashReporter next(crashes);
    auto listed = next.ListEarlierReports();
    ASSERT_EQ(listed.size(), 1u);
    // The listing gives the name the report had when it was found. By now the file carries the
    // ".seen" ending, and this rename is what keeps a second listing empty.
    EXPECT_EQ(listed[0], reports[0].string());
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_TRUE(FilesEndingIn(crashes, ".crash").empty());
    EXPECT_EQ(FilesEndingIn(crashes, ".crash.seen").size(), 1u);
    EXPECT_TRUE(next.ListEarlierReports().empty()) << "each report is listed once";
  }
}

TEST(LocalCrashReporter, DependencyCheckRunsOnAWorkerThread) {
  ink::testing::TempDir dir;
  // A plain file cannot hold a folder, so creating "blocker/crashes" fails even for root.
  ink::testing::WriteFile(dir / "blocker", "a file");
  const struct {
    const char* name;
    std::string folder;
    DependencyStatus status;
  } cases[] = {
      {"folder created", dir / "data/crashes", DependencyStatus::Available},
      {"folder cannot exist", dir / "blocker/crashes", DependencyStatus::UnavailableMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalCrashReporter reporter(c.folder);
    std::promise<std::pair<DependencyStatus, std::thread::id>> done;
    // The thread id is taken inside the callback, since that is the only place that shows where it
    // runs.
    reporter.CheckDependencies([&](DependencyStatus s) { done.set_value({s, std::this_thread::get_id()}); });
    // It does no harm if the callback has already run: the promise keeps the value until the
    // future asks for it.
    auto future = done.get_future();
    // The limit turns a callback that never comes into a failed test instead of a hang.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto [status, thread] = future.get();
    EXPECT_EQ(status, c.status) << ink::DependencyStatusName(status);
    EXPECT_NE(thread, std::this_thread::get_id());
  }
}

TEST(LocalCrashReporter, ReadOnlyFolderIsAPermissionProblem) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  ink::testing::TempDir dir;
  fs::create_directories(dir / "crashes");
  // Reading and entering stay allowed and only writing is taken away, so the folder is found but
  // no report could be created in it.
  fs::permissions(dir / "crashes", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(LocalCrashReporter::CheckFolder(dir / "crashes"), DependencyStatus::UnavailablePermission);
  // Full rights are given back before the temporary folder goes out of scope.
  fs::permissions(dir / "crashes", fs::perms::owner_all);
}

TEST(LocalCrashReporter, StartedFromTheCheckContinuationAndUndoneByTheDestructor) {
  ink::testing::TempDir dir;
  // The word struct is needed because a function has the same name.
  struct sigaction before {};
  // A null new action changes nothing and only reads the current one, which is compared again at
  // the end.
  sigaction(SIGSEGV, nullptr, &before);
  {
    LocalCrashReporter reporter(dir / "crashes");
    std::promise<void> started;
    reporter.CheckDependencies([&](DependencyStatus s) {
      if (s == DependencyStatus::Available) reporter.Start();
      started.set_value();
    });
    // Waits until Start has returned on the worker thread, so the checks below do not race with
    // it.
    started.get_future().wait();
    EXPECT_TRUE(reporter.IsStarted());
    EXPECT_EQ(fs::path(reporter.ReportPath()).parent_path(), fs::path(dir / "crashes"));
    struct sigaction during {};
    sigaction(SIGSEGV, nullptr, &during);
    // SA_SIGINFO marks a handler of the three-argument form and serves here as the sign that the
    // reporter installed its own.
    EXPECT_TRUE(during.sa_flags & SA_SIGINFO);

    LocalCrashReporter second(dir / "other");
    second.Start();
    EXPECT_FALSE(second.IsStarted()) << "one reporter per process";
  }
  struct sigaction after {};
  // Both reporters are gone by now, the second one first. It never started, so putting the old
  // action back was up to the first.
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}
