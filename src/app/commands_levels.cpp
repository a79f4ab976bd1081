// `inkshield run`, `replay` and `check`: headless attempts at levels. `check` runs each level in a
// child process of its own (the game's managers are process-wide singletons), many at once.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/commands.h"
#include "app/game.h"
#include "app/headless.h"
#include "flow/hint_stroke.h"
#include "platform/assets/stroke_file.h"
#include "platform/core/log.h"

extern char** environ;

namespace ink {

namespace {

int PlayAndPrint(const CommonOptions& common, int level, const std::string& strokeSpec,
                 const std::vector<Vec2>* given, const std::string& snapshot, const std::string& record,
                 const char* command, const AttemptTrace* trace = nullptr) {
  if (level < 1) {
    std::cerr << "inkshield " << command << ": --level must be 1 or more\n";
    return 2;
  }
  TempDir temp;
  std::string dataDir = common.dataDir.empty() ? temp.path() : common.dataDir;
  std::string error;
  std::unique_ptr<Game> game = BootHeadless(common, dataDir, error);
  if (!game) {
    std::cerr << "inkshield " << command << ": " << error << "\n";
    return 2;
  }
  std::vector<Vec2> stroke;
  if (given) {
    stroke = *given;
  } else if (!ResolveStroke(*game, level, strokeSpec, stroke, error)) {
    // Without a level there is nothing to draw on: report coming soon rather than the hint.
    AttemptOutcome probe = PlayOne(*game, level, {});
    if (probe.report.result == AttemptResult::ComingSoon) {
      std::cout << "level " << level << ": coming soon\n";
      return 0;
    }
    std::cerr << "inkshield " << command << ": " << error << "\n";
    return 2;
  }
  AttemptOutcome outcome = PlayOne(*game, level, stroke, {}, snapshot, trace);
  if (!outcome.report.error.empty()) {
    std::cerr << "inkshield " << command << ": " << outcome.report.error << "\n";
    return 2;
  }
  if (!record.empty()) {
    if (!WriteRecording(record, AttemptRecording{level, common.seed, stroke}, error)) {
      std::cerr << "inkshield " << command << ": " << error << "\n";
      return 2;
    }
  }
  std::cout << "level " << level << ": " << AttemptResultText(outcome.report.result);
  if (outcome.report.result == AttemptResult::Won)
    std::cout << ", " << outcome.report.shields << (outcome.report.shields == 1 ? " shield" : " shields");
  std::cout << "\n";
  return 0;
}

// One level's row of the check: the hint, the hint shifted four ways, and the harmless stroke.
struct Variant {
  const char* name;
  Vec2 shift;
  bool harmless;
};
constexpr Variant kVariants[] = {
    {"hint", {0, 0}, false},     {"left", {-0.3f, 0}, false}, {"right", {0.3f, 0}, false},
    {"up", {0, 0.3f}, false},    {"down", {0, -0.3f}, false}, {"harmless", {0, 0}, true},
};
constexpr int kVariantCount = int(std::size(kVariants));

struct CheckRow {
  int level = 0;
  std::string results[kVariantCount];
  double time = -1;  // hint attempt: seconds from load to verdict
  int shields = 0;   // hint attempt: ink shields when won
  int bodies = 0;
  long long contacts = 0;
  bool harmlessWins = false;
  std::string reason;
  std::string error;
  bool ok() const {
    if (!error.empty()) return false;
    for (int i = 0; i < kVariantCount; ++i) {
      bool wantWin = !kVariants[i].harmless || harmlessWins;
      if (results[i] != (wantWin ? "won" : "lost")) return false;
    }
    return true;
  }
};

bool ParseRange(const std::string& text, int& from, int& to) {
  if (text.empty()) {
    from = 1;
    to = ConfiguredLevelCount();
    return true;
  }
  std::istringstream in(text);
  char dash = 0;
  if (!(in >> from)) return false;
  if (in >> dash) {
    if (dash != '-' || !(in >> to)) return false;
  } else {
    to = from;
  }
  std::string rest;
  if (in >> rest) return false;
  return from >= 1 && to >= from && to <= 100000;
}

std::string JsonEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out;
}

// Runs `argv` and returns what it printed on standard output; `status` gets its exit status.
std::string RunChild(const std::vector<std::string>& args, int& status) {
  int pipeFds[2];
  status = -1;
  if (pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string output;
  if (rc == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + (WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0);
  }
  close(pipeFds[0]);
  return output;
}

CheckRow ParseChildOutput(int level, const std::string& output, int status) {
  CheckRow row;
  row.level = level;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "attempt") {
      std::string name, result;
      double time;
      int bodies;
      long long contacts;
      int shields = 0;
      fields >> name >> std::quoted(result) >> time >> bodies >> contacts >> shields;
      for (int i = 0; i < kVariantCount; ++i)
        if (name == kVariants[i].name) row.results[i] = result;
      if (name == "hint") {
        row.shields = shields;
        row.time = time;
        row.bodies = bodies;
        row.contacts = contacts;
      }
    } else if (kind == "harmlessWins") {
      row.harmlessWins = true;
      std::getline(fields >> std::ws, row.reason);
    } else if (kind == "error") {
      std::getline(fields >> std::ws, row.error);
    }
  }
  if (status != 0 && row.error.empty())
    row.error = status >= 128 ? "crashed (signal " + std::to_string(status - 128) + ")" : "exit status " + std::to_string(status);
  return row;
}

}  // namespace

int RunLevelCommand(const CommonOptions& common, const RunOptions& options) {
  AttemptTrace trace;
  trace.everyFrames = options.trace;
  trace.out = &std::cout;
  if (!options.frames.empty()) {
    if (options.trace <= 0) {
      std::cerr << "inkshield run: --frames needs --trace N (which frames to write)\n";
      return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.frames, ec);
    if (ec) {
      std::cerr << "inkshield run: cannot create " << options.frames << ": " << ec.message() << "\n";
      return 2;
    }
    trace.framesDir = options.frames;
  }
  return PlayAndPrint(common, options.level, options.stroke, nullptr, options.snapshot, options.record, "run",
                      &trace);
}

int ReplayCommand(const CommonOptions& common, const std::string& file) {
  AttemptRecording recording;
  std::string error;
  if (!ReadRecording(file, recording, error)) {
    std::cerr << "inkshield replay: " << error << "\n";
    return 2;
  }
  CommonOptions replayed = common;
  replayed.seed = recording.seed;
  return PlayAndPrint(replayed, recording.level, "", &recording.stroke, "", "", "replay");
}

// The child's side of `check`: every variant of one level, one line each. An error logged while
// the level plays (a template field left unset, a component given bad data) fails the level even
// when every verdict comes out right: it is not the level its designer meant. The child's own
// standard error goes nowhere, so the lines are only kept, not printed.
int CheckOneLevelCommand(const CommonOptions& common, int level, const std::string& snapshots) {
  std::string firstError;
  SetLogSink([&firstError](LogLevel l, std::string_view subsystem, std::string_view text) {
    if (l == LogLevel::Error && firstError.empty()) firstError = "logged [" + std::string(subsystem) + "] " + std::string(text);
  });
  std::vector<Vec2> hint;
  bool haveHint = LoadHintStroke(level, hint);
  for (int i = 0; i < kVariantCount; ++i) {
    const Variant& v = kVariants[i];
    TempDir temp;
    std::string error;
    std::unique_ptr<Game> game = BootHeadless(common, temp.path(), error);
    if (!game) {
      std::cout << "error " << error << "\n";
      return 2;
    }
    std::vector<Vec2> stroke;
    if (v.harmless) {
      ResolveStroke(*game, level, "harmless", stroke, error);
    } else if (!haveHint) {
      std::cout << "attempt " << v.name << " \"no hint\" -1 0 0\n";
      continue;
    } else {
      stroke = Shifted(hint, v.shift);
    }
    std::string first, verdict;
    if (!snapshots.empty() && i == 0) {
      first = snapshots + "/level" + std::to_string(level) + "_first.png";
      verdict = snapshots + "/level" + std::to_string(level) + "_verdict.png";
    }
    AttemptOutcome outcome = PlayOne(*game, level, stroke, first, verdict);
    if (!outcome.report.error.empty()) {
      std::cout << "error " << outcome.report.error << "\n";
      return 2;
    }
    if (outcome.harmlessWins && i == 0) std::cout << "harmlessWins " << outcome.reason << "\n";
    std::cout << "attempt " << v.name << " " << std::quoted(AttemptResultText(outcome.report.result)) << " "
              << outcome.report.judgedAt << " " << outcome.bodies << " " << outcome.contacts << " "
              << outcome.report.shields << "\n";
  }
  if (!firstError.empty()) std::cout << "error " << firstError << "\n";
  if (!snapshots.empty() && haveHint) {
    TempDir temp;
    std::string error;
    if (std::unique_ptr<Game> game = BootHeadless(common, temp.path(), error)) {
      ShowHintSnapshot(*game, level, snapshots + "/level" + std::to_string(level) + "_hint.png");
    }
  }
  return 0;
}

int CheckLevelsCommand(const CommonOptions& common, const CheckOptions& options, const std::string& self) {
  int from = 0, to = 0;
  if (!ParseRange(options.levels, from, to)) {
    std::cerr << "inkshield check: --levels wants A-B or N with 1 <= A <= B; got '" << options.levels << "'\n";
    return 2;
  }
  if (!options.snapshots.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.snapshots, ec);
    if (ec) {
      std::cerr << "inkshield check: cannot make " << options.snapshots << ": " << ec.message() << "\n";
      return 2;
    }
  }
  std::string exe = self;
  {
    std::error_code ec;
    auto resolved = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) exe = resolved.string();
  }
  int jobs = options.jobs > 0 ? options.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<CheckRow> rows(size_t(to - from + 1));
  std::atomic<int> next{from};
  auto worker = [&] {
    for (int level = next++; level <= to; level = next++) {
      std::vector<std::string> args = {exe, "check-one", "--level", std::to_string(level), "--seed",
                                       std::to_string(common.seed)};
      if (!options.snapshots.empty()) args.insert(args.end(), {"--snapshots", options.snapshots});
      int status = 0;
      std::string out = RunChild(args, status);
      rows[size_t(level - from)] = ParseChildOutput(level, out, status);
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < std::min(jobs, to - from + 1); ++i) threads.emplace_back(worker);
  for (auto& t : threads) t.join();

  int failed = 0;
  for (const CheckRow& row : rows) failed += row.ok() ? 0 : 1;
  if (options.json) {
    std::cout << "[\n";
    for (size_t r = 0; r < rows.size(); ++r) {
      const CheckRow& row = rows[r];
      std::cout << "  {\"level\": " << row.level;
      for (int i = 0; i < kVariantCount; ++i)
        std::cout << ", \"" << kVariants[i].name << "\": \"" << JsonEscape(row.results[i]) << "\"";
      std::cout << ", \"shields\": " << row.shields << ", \"time\": " << row.time << ", \"bodies\": " << row.bodies << ", \"contacts\": " << row.contacts
                << ", \"harmlessWins\": " << (row.harmlessWins ? "true" : "false") << ", \"reason\": \""
                << JsonEscape(row.reason) << "\", \"error\": \"" << JsonEscape(row.error)
                << "\", \"ok\": " << (row.ok() ? "true" : "false") << "}" << (r + 1 < rows.size() ? "," : "") << "\n";
    }
    std::cout << "]\n";
  } else {
    std::cout << "level  hint         left         right        up           down         harmless     "
                 "time   bodies  contacts  verdict\n";
    for (const CheckRow& row : rows) {
      std::cout << std::setw(5) << row.level << "  ";
      for (int i = 0; i < kVariantCount; ++i) std::cout << std::left << std::setw(13) << (row.results[i].empty() ? "-" : row.results[i]);
      std::cout << std::right << std::fixed << std::setprecision(1) << std::setw(5) << row.time << "s" << std::setw(8)
                << row.bodies << std::setw(10) << row.contacts << "  " << (row.ok() ? "ok" : "FAIL");
      if (!row.error.empty()) std::cout << " (" << row.error << ")";
      std::cout << "\n";
    }
    for (const CheckRow& row : rows)
      if (row.harmlessWins) std::cout << "level " << row.level << ": the harmless stroke wins by design: " << row.reason << "\n";
    std::cout << (rows.size() - size_t(failed)) << " passed, " << failed << " failed\n";
  }
  return failed ? 1 : 0;
}

}  // namespace ink
