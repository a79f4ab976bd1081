// Crash-reporting start-up: the dependency check comes first and the reporter starts only when it
// passed; the continuation runs off the main thread; a real reporter started this way writes a
// report when the process dies of SIGSEGV.
#include "services/fb_crash.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/services/local_crash_reporter.h"
#include "services_test_support.h"

using namespace ink;
using namespace ink::testing;

namespace {

// Starts FBCrash in two settings: against a fake whose check returns a chosen status, and against
// the real reporter in a forked child that then raises SIGSEGV on itself. In both, FBCrash acts on
// its first frame and asks for the dependency check, whose continuation runs on a worker thread
// and starts the reporter if the check passed. The tests therefore have to wait for that thread
// before they read a result.
struct CrashCase {
  const char* name;
  DependencyStatus status;
  int expectStarts;
};

class CrashStartUp : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashStartUp, StartsOnlyAfterTheCheckPassed) {
  const CrashCase& c = GetParam();
  ServicesWorld w;
  FakeCrashReporter& reporter = w.fakes.crashReporter;
  reporter.status = c.status;
  reporter.runOnWorkerThread = true;
  LogCapture log;
  w.Add<FBCrash>("FBCrash");
  EXPECT_EQ(reporter.checkCalls, 0) << "acts on its first frame";

  w.Frame();
  // The check finishes on the worker thread, so reading the counters before it is over would be a
  // race.
  reporter.WaitForCheck();
  EXPECT_EQ(reporter.checkCalls, 1);
  EXPECT_EQ(reporter.startCalls, c.expectStarts);
  EXPECT_NE(reporter.ContinuationThread(), std::this_thread::get_id());
  const std::string line = std::string("crash reporting dependencies not available (") +
                           DependencyStatusName(c.status) + "); crash reporting stays off for this run";
  EXPECT_EQ(log.Count(line), c.expectStarts ? 0 : 1);

  w.Run(2);
  EXPECT_EQ(reporter.checkCalls, 1) << "once per start";
}

INSTANTIATE_TEST_SUITE_P(Cases, CrashStartUp,
                         ::testing::Values(CrashCase{"Available", DependencyStatus::Available, 1},
                                           CrashCase{"Missing", DependencyStatus::UnavailableMissing, 0},
                                           CrashCase{"Permission", DependencyStatus::UnavailablePermission,
                                                     0},
                                           CrashCase{"Other", DependencyStatus::UnavailableOther, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FBCrash, RealReporterStartedThisWayWritesAReportOnSIGSEGV) {
  TempDir dir;
  const std::string crashes = dir / "crashes";
  // Forked, so that the crash ends only the child and the test can inspect how it died.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetLogSink([](LogLevel, std::string_view, std::string_view) {});
    // Outside the inner block, so that it outlives the world whose hub holds a pointer to it.
    LocalCrashReporter reporter(crashes);
    {
      ServicesWorld w;
      w.scene.GetSystem<GameServices>()->hub.crashReporter = &reporter;
      w.Add<FBCrash>("FBCrash");
      w.Frame();
      // The check finishes on a worker thread; give it a bounded while.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!reporter.IsStarted() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      // _exit skips the exit handlers and stream flushes inherited from the test process. Status 3
      // means that the reporter never started in time, 77 that the process went on after the
      // signal.
      if (!reporter.IsStarted()) _exit(3);
      raise(SIGSEGV);
    }
    _exit(77);  // the handler must not let the process go on
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // After the report is written the signal must still end the process, so the parent has to see a
  // death by signal and not an ordinary exit.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  int reports = 0;
  for (auto& e : std::filesystem::directory_iterator(crashes)) {
    if (e.path().extension() != ".crash") continue;
    ++reports;
    EXPECT_NE(ReadFile(e.path().string()).find("SIGSEGV"), std::string::npos);
  }
  EXPECT_EQ(reports, 1);
}

}  // namespace
