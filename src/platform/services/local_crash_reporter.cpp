// Fatal-signal reports. Everything the handler needs (file path, frame buffer, alternate stack)
// is prepared at start-up, so the handler itself allocates nothing. A page gets no signals: there
// the page's error handlers write the report into the same folder (tools/web/page/page.js), and the
// next run lists it as it lists any other.
#include "platform/services/local_crash_reporter.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <execinfo.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace ink {
namespace {

// Writes a crash report when the process takes one of five fatal signals, and logs the reports
// left by earlier runs. Start() claims the process-wide owner slot, lists old reports, fixes the
// new report's path in static buffers and then installs OnFatalSignal. The handler is a plain
// function with no reporter passed to it, so it works from those globals, which must be filled
// before the first handler goes in. Destruction goes the other way: handlers first, then the owner
// slot.
constexpr const char* kSub = "crash";
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kSignalCount = int(sizeof kSignals / sizeof kSignals[0]);

char g_reportPath[4096];
char g_runStarted[32];
// What was installed before Start(), index for index with kSignals; the destructor puts these
// back.
struct sigaction g_previous[kSignalCount];
#ifndef __EMSCRIPTEN__
void* g_frames[128];
#endif
// Static because the thread keeps this stack registered after the reporter is gone.
alignas(16) char g_altStack[64 * 1024];
std::atomic<bool> g_altStackTaken{false};
std::atomic<LocalCrashReporter*> g_owner{nullptr};
volatile sig_atomic_t g_handling = 0;

// --- async-signal-safe output ---

void Put(int fd, const char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  // write() may take fewer bytes than asked, so the loop resumes behind what was taken. An error
  // or a zero ends the output, as the handler has no way to recover.
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= size_t(w);
  }
}

// Builds the digits backwards from the end of the buffer: 255 in base 16 stores 'f', then 'f', and
// "ff" goes out. The do-while makes 0 print as "0", and 24 bytes hold the 20 decimal digits of the
// largest 64-bit value.
void PutNumber(int fd, uint64_t v, unsigned base) {
  char buf[24];
  int i = int(sizeof buf) - 1;
  buf[i] = '\0';
  do {
    unsigned d = unsigned(v % base);
    buf[--i] = char(d < 10 ? '0' + d : 'a' + d - 10);
    v /= base;
  } while (v && i > 0);
  Put(fd, buf + i);
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGBUS:
      return "SIGBUS";
  }
  return "signal";
}

void WriteReport(int fd, int sig, const siginfo_t* info) {
  Put(fd, "inkshield crash report\nsignal: ");
  Put(fd, SignalName(sig));
  Put(fd, " (");
  PutNumber(fd, uint64_t(sig), 10);
  Put(fd, ")\n");
  if (info) {
    Put(fd, "code: ");
    // Narrowed to 32 bits first, so a negative code prints as its 32-bit pattern: -6 becomes
    // 4294967290, not a 20-digit number.
    PutNumber(fd, uint64_t(uint32_t(info->si_code)), 10);
    Put(fd, "\naddress: 0x");
    PutNumber(fd, uint64_t(reinterpret_cast<uintptr_t>(info->si_addr)), 16);
    Put(fd, "\n");
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  Put(fd, "time: ");
  PutNumber(fd, uint64_t(now.tv_sec), 10);
  Put(fd, " (seconds since the Unix epoch)\npid: ");
  PutNumber(fd, uint64_t(getpid()), 10);
  Put(fd, "\nrun started: ");
  Put(fd, g_runStarted);
  Put(fd, "\nbacktrace:\n");
#ifndef __EMSCRIPTEN__
  int n = backtrace(g_frames, int(sizeof g_frames / sizeof g_frames[0]));
  // Writes straight to the descriptor; backtrace_symbols() would call malloc, whose heap may be
  // what just broke.
  backtrace_symbols_fd(g_frames, n, fd);
#endif
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  if (!g_handling) {  // a fault inside the handler goes straight to the default action
    g_handling = 1;
    // Opened at crash time, so a run that ends normally leaves no report file behind.
    int fd = open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      WriteReport(fd, sig, info);
      close(fd);
    }
    Put(STDERR_FILENO, "inkshield: fatal ");
    Put(STDERR_FILENO, SignalName(sig));
    Put(STDERR_FILENO, fd >= 0 ? ", crash report written to " : ", cannot write crash report ");
    Put(STDERR_FILENO, g_reportPath);
    Put(STDERR_FILENO, "\n");
  }
  // Without this reset the raised signal would enter this handler again. With it the process ends
  // by the same signal, and its parent sees the real cause.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // Blocked while this handler runs; delivered with the default action as soon as it returns.
  raise(sig);
}

// Local time with the year first, so that sorting report names also sorts them by time.
std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// WriteReport puts the signal on the second line; reading up to eight tolerates other lines before
// it without going through a whole backtrace. An unreadable file gives the fallback text.
std::string SignalLineOf(const fs::path& report) {
  std::ifstream in(report);
  std::string line;
  for (int i = 0; i < 8 && std::getline(in, line); ++i)
    if (line.rfind("signal: ", 0) == 0) return line;
  return "no signal line";
}

}  // namespace

LocalCrashReporter::LocalCrashReporter(std::string crashDir) : dir_(std::move(crashDir)) {
#ifdef __EMSCRIPTEN__
  return;  // no signals, so no signal stack
#endif
  bool expected = false;
  // One static stack can serve one thread, so the first reporter constructed takes it and the flag
  // is not reset.
  if (g_altStackTaken.compare_exchange_strong(expected, true)) {
    stack_t current{};
    // An alternate stack this thread already has stays in place.
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
      stack_t ss{};
      ss.ss_sp = g_altStack;
      ss.ss_size = sizeof g_altStack;
      sigaltstack(&ss, nullptr);
    }
  }
}

LocalCrashReporter::~LocalCrashReporter() {
  // Joined with the mutex free, because the continuation may call Start(), which locks it.
  // started_ is read after the join, so a start made by that continuation is undone too.
  std::thread checker;
  {
    std::lock_guard lock(mutex_);
    checker = std::move(checker_);
  }
  if (checker.joinable()) checker.join();
  std::lock_guard lock(mutex_);
  // A reporter whose Start() was refused leaves the handlers alone. The slot is freed last, so a
  // new reporter cannot save this one's handler as its previous one.
  if (started_ && g_owner.load() == this) {
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
    g_owner.store(nullptr);
  }
}

DependencyStatus LocalCrashReporter::CheckFolder(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The result of create_directories is not consulted; what counts is whether a directory is there
  // now.
  if (!fs::is_directory(dir, ec)) return DependencyStatus::UnavailableMissing;
  // The pid keeps the probes of two processes apart, and without a .crash extension the listing
  // passes over them.
  const std::string probe = dir + "/.write-probe-" + std::to_string(getpid());
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return errno == EACCES || errno == EPERM || errno == EROFS ? DependencyStatus::UnavailablePermission
                                                               : DependencyStatus::UnavailableOther;
  bool wrote = write(fd, "x", 1) == 1;
  close(fd);
  unlink(probe.c_str());
  return wrote ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
}

void LocalCrashReporter::CheckDependencies(std::function<void(DependencyStatus)> continuation) {
#ifdef __EMSCRIPTEN__
  // One thread in a page; the folder lives in memory, so the check is quick.
  DependencyStatus status = CheckFolder(dir_);
  if (continuation) continuation(status);
  return;
#endif
  std::thread previous;
  {
    std::lock_guard lock(mutex_);
    previous = std::move(checker_);
  }
  // Joined outside the lock: a previous continuation may be inside Start().
  if (previous.joinable()) previous.join();
  // The worker gets its own copy of the folder and no `this`. The continuation runs on that
  // worker; on a page it runs before CheckDependencies returns.
  std::thread next([dir = dir_, continuation = std::move(continuation)] {
    DependencyStatus status = CheckFolder(dir);
    if (continuation) continuation(status);
  });
  std::lock_guard lock(mutex_);
  checker_ = std::move(next);
}

void LocalCrashReporter::Start() {
  std::lock_guard lock(mutex_);
  if (started_) return;
  LocalCrashReporter* none = nullptr;
  if (!g_owner.compare_exchange_strong(none, this)) {
    Log::Warning(kSub, "another crash reporter is already running; not starting a second one");
    return;
  }
  // Runs with mutex_ held, so ListEarlierReports() must not lock it: the mutex is not recursive.
  ListEarlierReports();

  const std::string stamp = Stamp();
  const std::string path = dir_ + "/crash-" + stamp + "-" + std::to_string(getpid()) + ".crash";
  // The terminating NUL needs a byte too, so the longest path that fits has 4095 characters.
  // Giving the slot back lets another reporter start.
  if (path.size() >= sizeof g_reportPath) {
    Log::Error(kSub, "crash folder path is too long; crash reporting stays off");
    g_owner.store(nullptr);
    return;
  }
  std::memcpy(g_reportPath, path.c_str(), path.size() + 1);
  std::snprintf(g_runStarted, sizeof g_runStarted, "%s", stamp.c_str());
#ifdef __EMSCRIPTEN__
  // The page's error handlers write the report; they need only its path.
  EM_ASM({ Module.inkCrashReportPath = UTF8ToString($0); }, g_reportPath);
  started_ = true;
  Log::Info(kSub, "crash reporting on; a report would go to ", path);
  return;
#else
  // The first backtrace() loads the unwinder, which allocates; do it now, not in the handler.
  backtrace(g_frames, 4);
#endif

  struct sigaction sa {};
  sa.sa_sigaction = &OnFatalSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  // Blocks all five signals on the handling thread, so that a second one cannot interrupt a
  // half-written report.
  for (int sig : kSignals) sigaddset(&sa.sa_mask, sig);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &sa, &g_previous[i]);
  started_ = true;
  Log::Info(kSub, "crash reporting on; a report would go to ", path);
}

bool LocalCrashReporter::IsStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

std::string LocalCrashReporter::ReportPath() const {
  std::lock_guard lock(mutex_);
  return started_ ? std::string(g_reportPath) : std::string();
}

std::vector<std::string> LocalCrashReporter::ListEarlierReports() {
  std::vector<fs::path> reports;
  std::error_code ec;
  // Paths are collected first and renamed later, so the folder does not change under the iterator.
  // A missing folder sets `ec` and gives an empty list.
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".crash") reports.push_back(it->path());
  std::sort(reports.begin(), reports.end());
  std::vector<std::string> listed;
  for (const auto& report : reports) {
    Log::Warning(kSub, "crash report from an earlier run: ", report.string(), " (", SignalLineOf(report),
                 ")");
    listed.push_back(report.string());
    std::error_code renameError;
    // The extension becomes .seen, which the filter above skips. If the rename fails, the report
    // keeps its name and the next run lists it again.
    fs::rename(report, report.string() + ".seen", renameError);
    if (renameError) Log::Error(kSub, "cannot mark ", report.string(), " as seen: ", renameError.message());
  }
  return listed;
}

}  // namespace ink
