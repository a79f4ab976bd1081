// `inkshield soak`: random finger strokes on random levels, many at once, looking for attempts
// that take too long or kill the process. Attempts run in child processes (the game's managers
// are process-wide singletons), each playing a run of attempts; a child that goes quiet for far
// longer than the limit is killed and its attempt counts as over the limit, and a child that
// dies takes only its current attempt with it.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/commands.h"
#include "app/game.h"
#include "app/headless.h"
#include "flow/attempt.h"
#include "platform/assets/stroke_file.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"

// Deals the attempts out in shares to worker threads, each of which drives one child process at a
// time through RunShare. The child's side, SoakPartCommand, prints a begin line before each
// attempt it plays and an attempt or error line after it. A begin line with no ending therefore
// tells RunShare which attempt hung or died, and a new child carries on behind it. Each stroke is
// saved before it is played and deleted when the attempt keeps to the limit, so the files left
// behind are the ones worth replaying.
extern char** environ;

namespace ink {

namespace {

using Clock = std::chrono::steady_clock;

// Attempts a child plays before the next one starts: long enough that starting a process costs
// little, short enough that the work spreads evenly over the jobs.
constexpr int kAttemptsPerChild = 25;

// The child writes to this path and the parent prints it in its report, so both must build it the
// same way.
std::string StrokePath(const std::string& dir, int attempt) {
  return dir + "/attempt-" + std::to_string(attempt) + ".json";
}

// The stroke of attempt `i` depends only on the seed, the attempt number and the view.
std::vector<Vec2> SoakStroke(uint64_t seed, int attempt, const Camera& camera, int& level, int from, int to) {
  // Seed 1 and attempt 2 give 1000005, so an attempt draws the same numbers whichever child plays
  // it. The level is drawn before the point count; swapping the draws would change every stroke
  // for a given seed.
  Random random(seed * 1000003ull + uint64_t(attempt));
  level = random.Range(from, to + 1);
  return RandomStroke(camera, random, random.Range(2, int(kMaxLinePoints) + 1));
}

// Nine significant digits are enough to read a float back exactly. The result of fclose counts
// too, since buffered data may fail to reach the disk only then.
bool WriteStroke(const std::string& path, const std::vector<Vec2>& stroke) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fputc('[', f);
  for (size_t i = 0; i < stroke.size(); ++i)
    std::fprintf(f, "%s[%.9g, %.9g]", i ? ", " : "", stroke[i].x, stroke[i].y);
  std::fputs("]\n", f);
  return std::fclose(f) == 0;
}

// An attempt counts as finished when `failure` is empty; only then do the times and the verdict
// mean anything.
struct Result {
  int attempt = 0;
  int level = 0;
  double seconds = 0;
  double slowestStepMs = 0;
  std::string verdict;
  std::string failure;  // set when the attempt did not finish (killed, crashed, or an error)
};

// A child process whose standard output is read line by line, with a limit on silence.
class Child {
 public:
  // If the pipe or the spawn fails, pid_ is -1 and started() returns false, so callers must ask
  // before reading.
  explicit Child(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With this copy of the write end closed, the parent itself no longer keeps the pipe open
    // after the child has gone.
    close(fds[1]);
    fd_ = fds[0];
  }
  // Kills and reaps a child that Finish() has not collected. After Finish() pid_ is -1, so no
  // signal goes to a process number that may have been reused.
  ~Child() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // A copy would close the same descriptor and kill the same process a second time.
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  // The next line; false at the end of output or after `silence` without a complete line.
  bool ReadLine(std::string& line, std::chrono::milliseconds silence, bool& timedOut) {
    timedOut = false;
    // The deadline covers one whole line: bytes that arrive without a newline do not extend it.
    auto deadline = Clock::now() + silence;
    for (;;) {
      // Lines already in the buffer are handed out before the clock or the pipe is looked at, so
      // one read that brings several lines serves several calls.
      if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        timedOut = true;
        return false;
      }
      pollfd p{fd_, POLLIN, 0};
      // Waits at most a second at a time. A timeout or an interrupted poll just goes round again,
      // and the deadline above decides when to give up.
      if (poll(&p, 1, int(std::min<long long>(left, 1000))) <= 0) continue;
      char chunk[4096];
      ssize_t n = read(fd_, chunk, sizeof chunk);
      // The end of output leaves timedOut false, which is how RunShare tells a child that ended
      // from one that went quiet. An unfinished last line is dropped.
      if (n <= 0) return false;
      buffer_.append(chunk, size_t(n));
    }
  }
  // Kills the child when asked to; returns its exit status (128 + signal when it died of one).
  int Finish(bool kill) {
    if (pid_ <= 0) return -1;
    // The parameter hides the function of the same name, hence the global qualifier.
    if (kill) ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Marks the child as collected, so that the destructor leaves it alone and a second call
    // returns -1.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buffer_;
};

// Plays attempts [first, last) in children, starting a new child after one that was killed or
// died, so that every attempt gets a result.
void RunShare(const std::vector<std::string>& base, int first, int last, double limit,
              std::vector<Result>& results) {
  // Twenty times the limit, but at least 30 seconds: a limit of 1 s gives 30 s and a limit of 5 s
  // gives 100 s.
  const auto silence = std::chrono::milliseconds(int64_t(std::max(30.0, 20.0 * limit) * 1000));
  int next = first;
  while (next < last) {
    std::vector<std::string> args = base;
    // Asks for everything left in the share. If attempt 30 of the share [25, 50) kills its child,
    // the next child gets --first 31 --count 19.
    args.insert(args.end(), {"--first", std::to_string(next), "--count", std::to_string(last - next)});
    Child child(args);
    Result* current = nullptr;
    if (!child.started()) {
      // The attempt is charged with the failure and skipped, so the loop ends even when no process
      // can be started.
      results[size_t(next - first)].failure = "could not start a child process";
      ++next;
      continue;
    }
    std::string line;
    bool timedOut = false;
    while (child.ReadLine(line, silence, timedOut)) {
      std::istringstream in(line);
      std::string kind;
      int attempt = 0, level = 0;
      in >> kind >> attempt >> level;
      // Accepts only attempts still open in this share, which also keeps the index below within
      // `results`.
      if (attempt < next || attempt >= last) continue;
      Result& r = results[size_t(attempt - first)];
      r.attempt = attempt;
      r.level = level;
      if (kind == "begin") {
        current = &r;
        // Stands in until an attempt or error line settles the matter or the code after the loop
        // gives the exact cause.
        current->failure = "did not finish";
      } else if (kind == "attempt") {
        in >> r.seconds >> r.slowestStepMs >> std::quoted(r.verdict);
        r.failure.clear();
        current = nullptr;
        next = attempt + 1;
      } else if (kind == "error") {
        std::getline(in >> std::ws, r.failure);
        current = nullptr;
        next = attempt + 1;
      }
    }
    int status = child.Finish(timedOut);
    // An attempt began and never reported back, so it takes the blame for the timeout or the death
    // of the child, and the next child starts just behind it.
    if (current) {
      current->failure =
          timedOut        ? "no verdict after " + std::to_string(int(silence.count() / 1000)) + " s; killed"
          : status >= 128 ? "the process died (signal " + std::to_string(status - 128) + ")"
                          : "the process ended (status " + std::to_string(status) + ")";
      current->seconds = timedOut ? double(silence.count()) / 1000 : 0;
      next = current->attempt + 1;
    } else if (next < last && status != 0) {
      // The child failed while no attempt was under way. Charging the next attempt and stepping
      // past it keeps a child that fails at once from being restarted forever.
      results[size_t(next - first)].failure =
          "the process ended before it began (status " + std::to_string(status) + ")";
      ++next;
    }
  }
}

}  // namespace

int SoakPartCommand(const CommonOptions& common, const SoakPartOptions& options) {
  int from = 0, to = 0;
  if (!ParseRange(options.levels, from, to)) {
    // The parent reads an attempt number and a level before the message, so a level of 0 fills the
    // gap when none has been drawn.
    std::cout << "error " << options.first << " 0 bad level range\n";
    return 2;
  }
  for (int attempt = options.first; attempt < options.first + options.count; ++attempt) {
    TempDir temp;
    std::string error;
    std::unique_ptr<Game> game = BootHeadless(common, temp.path(), error);
    Camera* camera = game ? game->render().activeCamera(game->scene()) : nullptr;
    if (!camera) {
      std::cout << "error " << attempt << " 0 " << (game ? "the main scene has no camera" : error)
                << std::endl;
      return 2;
    }
    int level = 0;
    std::vector<Vec2> stroke = SoakStroke(common.seed, attempt, *camera, level, from, to);
    // Written before the attempt so that it is there when the attempt never ends.
    std::string path = StrokePath(options.strokes, attempt);
    if (!WriteStroke(path, stroke)) {
      std::cout << "error " << attempt << " " << level << " cannot write " << path << std::endl;
      return 2;
    }
    // The flush matters: output to a pipe is buffered, and a begin line still in the buffer would
    // be lost if the attempt killed the process.
    std::cout << "begin " << attempt << " " << level << std::endl;
    // Only PlayOne is timed; booting the game and saving the stroke do not count towards the
    // limit.
    auto start = Clock::now();
    AttemptOutcome outcome = PlayOne(*game, level, stroke);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // An error ends this attempt only. Its stroke file stays and the loop goes on.
    if (!outcome.report.error.empty()) {
      std::cout << "error " << attempt << " " << level << " " << outcome.report.error << std::endl;
      continue;
    }
    // An attempt that takes exactly the limit passes, as in the parent's own test.
    if (seconds <= options.limit) std::filesystem::remove(path);
    std::cout << "attempt " << attempt << " " << level << " " << seconds << " " << outcome.slowestStepMs
              << " " << std::quoted(AttemptResultText(outcome.report.result)) << std::endl;
  }
  return 0;
}

// Returns 0 when every attempt passed, 1 when one failed or ran over the limit, and 2 when the
// levels or the stroke folder are unusable.
int SoakCommand(const CommonOptions& common, const SoakOptions& options, const std::string& self) {
  int from = 0, to = 0;
  if (!ParseRange(options.levels, from, to) || to < 1) {
    std::cerr << "inkshield soak: --levels wants A-B or N with 1 <= A <= B; got '" << options.levels << "'\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.strokes, ec);
  if (ec) {
    std::cerr << "inkshield soak: cannot make " << options.strokes << ": " << ec.message() << "\n";
    return 2;
  }
  std::string exe = self;
  if (auto resolved = std::filesystem::read_symlink("/proc/self/exe", ec); !ec) exe = resolved.string();
  const std::vector<std::string> base = {exe,         "soak-part",
                                         "--seed",    std::to_string(common.seed),
                                         "--levels",  std::to_string(from) + "-" + std::to_string(to),
                                         "--limit",   std::to_string(options.limit),
                                         "--strokes", options.strokes};

  std::vector<Result> results(size_t(options.attempts));
  // Numbered in advance so that each entry can be named in the report, even if its child never
  // says a word.
  for (int i = 0; i < options.attempts; ++i) results[size_t(i)].attempt = i;
  std::atomic<int> nextShare{0};
  auto worker = [&] {
    // Each fetch_add claims the next 25 attempts: 60 attempts split into [0, 25), [25, 50) and
    // [50, 60).
    for (int first = nextShare.fetch_add(kAttemptsPerChild); first < options.attempts;
         first = nextShare.fetch_add(kAttemptsPerChild)) {
      int last = std::min(options.attempts, first + kAttemptsPerChild);
      // The worker fills a private copy and writes it back at the end. Shares do not overlap, so
      // no lock is needed.
      std::vector<Result> share(results.begin() + first, results.begin() + last);
      RunShare(base, first, last, options.limit, share);
      std::copy(share.begin(), share.end(), results.begin() + first);
    }
  };
  int jobs = options.jobs > 0 ? options.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
  auto start = Clock::now();
  std::vector<std::thread> threads;
  // The division rounds up to count a partial share: 60 attempts make three shares, so eight jobs
  // still start only three threads.
  for (int i = 0; i < std::min(jobs, (options.attempts + kAttemptsPerChild - 1) / kAttemptsPerChild); ++i)
    threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  double wall = std::chrono::duration<double>(Clock::now() - start).count();

  const Result* slowest = nullptr;
  const Result* slowestStep = nullptr;
  int over = 0, failed = 0;
  std::cout << std::fixed << std::setprecision(3);
  for (const Result& r : results) {
    // Failed attempts are left out of the slowest figures, since they have no complete
    // measurements.
    if (!r.failure.empty()) {
      ++failed;
      std::cout << "attempt " << r.attempt << " (level " << r.level << "): " << r.failure << "; stroke "
                << StrokePath(options.strokes, r.attempt) << "\n";
      continue;
    }
    if (!slowest || r.seconds > slowest->seconds) slowest = &r;
    if (!slowestStep || r.slowestStepMs > slowestStep->slowestStepMs) slowestStep = &r;
    if (r.seconds > options.limit) {
      ++over;
      std::cout << "attempt " << r.attempt << " (level " << r.level << "): " << r.seconds
                << " s, over the limit of " << options.limit << " s; stroke "
                << StrokePath(options.strokes, r.attempt) << "\n";
    }
  }
  if (slowest)
    std::cout << "slowest attempt: " << slowest->seconds << " s (attempt " << slowest->attempt << ", level "
              << slowest->level << ", " << slowest->verdict << ")\n";
  if (slowestStep)
    std::cout << "slowest step: " << slowestStep->slowestStepMs << " ms (attempt " << slowestStep->attempt
              << ", level " << slowestStep->level << ")\n";
  std::cout << "soak: " << options.attempts << " attempts on levels " << from << "-" << to << " in "
            << std::setprecision(1) << wall << " s with " << jobs << " jobs\n";
  const int passed = options.attempts - over - failed;
  std::cout << "soak: " << passed << " passed, " << over + failed << " failed\n";
  // Passing `ec` keeps a failed removal from throwing, so it cannot change the result.
  if (over + failed == 0) std::filesystem::remove(options.strokes, ec);  // only when it is empty
  return over + failed == 0 ? 0 : 1;
}

}  // namespace ink
