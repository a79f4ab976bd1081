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
#include "drawing/lines_drawer.h"
#include "flow/game_play_controll.h"
#include "flow/hint_stroke.h"
#include "flow/stroke_battery.h"
#include "platform/assets/stroke_file.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"

// Plays levels without a window and turns the verdicts into text and exit codes. The run and
// replay commands share PlayAndPrint, which boots one game in this process and plays one stroke.
// The check command is split over a line protocol: CheckLevelsCommand spawns this binary once for
// each level, CheckOneLevelCommand prints keyword-led lines, and ParseChildOutput rebuilds a
// CheckRow from them, so writer and parser must change together. CheckRow::ok() alone decides
// whether a level passes. The worker threads share an atomic level counter and a vector with one
// slot for each level; printing starts only after they are joined.
extern char** environ;

namespace ink {

namespace {

// Returns 0 for a played attempt whatever its verdict, and 2 for bad arguments, boot failures and
// broken levels. When `given` is not null its points are played as they stand and strokeSpec is
// ignored; otherwise the spec is resolved against the booted game.
int PlayAndPrint(const CommonOptions& common, int level, const std::string& strokeSpec,
                 const std::vector<Vec2>* given, const std::string& snapshot, const std::string& record,
                 const char* command, const AttemptTrace* trace = nullptr) {
  if (level < 1) {
    std::cerr << "inkshield " << command << ": --level must be 1 or more\n";
    return 2;
  }
  // Declared before the game and therefore destroyed after it, so the folder object outlives the
  // game that may keep its data there.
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
    // The empty stroke was played only to learn whether the level exists. A broken level file is
    // ruled out first, because it too shows up as coming soon but has to end with exit code 2.
    if (probe.report.result == AttemptResult::ComingSoon && BrokenLevel(level, error)) {
      std::cerr << "inkshield " << command << ": " << error << "\n";
      return 2;
    }
    // A level that is still to come is an answer and not a failure, hence exit code 0.
    if (probe.report.result == AttemptResult::ComingSoon) {
      std::cout << "level " << level << ": coming soon\n";
      return 0;
    }
    std::cerr << "inkshield " << command << ": " << error << "\n";
    return 2;
  }
  // The empty fourth argument is the path of the first-frame picture, which only check asks for;
  // `snapshot` receives the verdict picture.
  AttemptOutcome outcome = PlayOne(*game, level, stroke, {}, snapshot, trace);
  // A level file that exists but is broken is an error, not a level still to come.
  if (outcome.report.result == AttemptResult::ComingSoon) BrokenLevel(level, outcome.report.error);
  if (!outcome.report.error.empty()) {
    std::cerr << "inkshield " << command << ": " << outcome.report.error << "\n";
    return 2;
  }
  // Written only after the attempt has passed the error test, so a failed attempt leaves no
  // recording. It stores the resolved points rather than the spec, which lets replay skip
  // ResolveStroke.
  if (!record.empty()) {
    if (!WriteRecording(record, AttemptRecording{level, common.seed, stroke}, error)) {
      std::cerr << "inkshield " << command << ": " << error << "\n";
      return 2;
    }
  }
  if (!outcome.report.stoppedBy.empty())
    std::cout << "level " << level << ": the pen stopped at " << outcome.report.stoppedBy << "\n";
  std::cout << "level " << level << ": " << AttemptResultText(outcome.report.result);
  if (outcome.report.result == AttemptResult::Won)
    std::cout << ", " << outcome.report.shields << (outcome.report.shields == 1 ? " shield" : " shields");
  std::cout << "\n";
  return 0;
}

// One level's row of the check: the hint, the hint shifted four ways, and the harmless stroke.
struct Variant {
  // Serves as the token in the child's output and as the JSON key. The parser reads it with >>, so
  // it must not contain spaces.
  const char* name;
  Vec2 shift;
  // When set, the stroke comes from HarmlessStroke and `shift` is not used.
  bool harmless;
};
// The hint has to stay first: ok(), the child's loop and the report table all treat index 0 as the
// unshifted hint. A new entry gets its JSON key by itself, but the heading of the plain table is
// typed by hand and must follow the same order.
constexpr Variant kVariants[] = {
    {"hint", {0, 0}, false},  {"left", {-0.3f, 0}, false}, {"right", {0.3f, 0}, false},
    {"up", {0, 0.3f}, false}, {"down", {0, -0.3f}, false}, {"harmless", {0, 0}, true},
};
constexpr int kVariantCount = int(std::size(kVariants));

// One stroke of the battery, the report's hint variations or its random strokes, and its verdict.
struct StrokeResult {
  std::string name;
  // Chooses the allowance a win counts against in lazyOk(): none for false,
  // kCharacterStrokesAllowed for true.
  bool characterRelative = false;
  std::string result;
  // Verdicts travel as text, so this test and ok() depend on the exact wording AttemptResultText
  // gives.
  bool won() const { return result == "won"; }
};

// Everything the parent knows about one level, filled from the child's output. A row that received
// nothing fails, since an empty hint result is not "won".
struct CheckRow {
  int level = 0;
  std::string results[kVariantCount];
  // Stays at -1 when no hint attempt was reported; the child also sends -1 when the level has no
  // hint.
  double time = -1;  // hint attempt: seconds from load to verdict
  int shields = 0;   // hint attempt: ink shields when won
  int bodies = 0;
  long long contacts = 0;
  bool harmlessWins = false;
  std::string reason;
  std::string error;
  // One entry is enough to fail the level, whatever the strokes did.
  std::vector<std::string> unplannedLayers;
  std::vector<StrokeResult> lazy, variations, random;
  bool lazyExempt = false;
  std::vector<std::string> shiftsExempt;
  // Compares with the names in kVariants, so an exemption spelled differently has no effect.
  bool ShiftExempt(const char* name) const {
    return std::find(shiftsExempt.begin(), shiftsExempt.end(), name) != shiftsExempt.end();
  }
  int LazyWins(bool characterRelative) const {
    int n = 0;
    for (const StrokeResult& s : lazy) n += s.won() && s.characterRelative == characterRelative ? 1 : 0;
    return n;
  }
  static int Wins(const std::vector<StrokeResult>& list) {
    int n = 0;
    for (const StrokeResult& s : list) n += s.won() ? 1 : 0;
    return n;
  }
  // Strokes that take no account of the characters may not win at all, while those drawn relative
  // to them may win up to kCharacterStrokesAllowed times.
  bool lazyOk() const { return LazyWins(false) == 0 && LazyWins(true) <= kCharacterStrokesAllowed; }
  // The hint and its four shifts must win and the harmless stroke must lose, unless harmlessWins
  // turns that last rule round. For example, a lost "up" passes when "up" is in shiftsExempt, but
  // a lost hint fails even if it is listed, because exemptions need i > 0. The variations and
  // random strokes are only reported and have no say here.
  bool ok() const {
    if (!error.empty() || !unplannedLayers.empty()) return false;
    for (int i = 0; i < kVariantCount; ++i) {
      bool wantWin = !kVariants[i].harmless || harmlessWins;
      if (results[i] != (wantWin ? "won" : "lost") &&
          !(i > 0 && !kVariants[i].harmless && ShiftExempt(kVariants[i].name)))
        return false;
    }
    return lazyExempt || lazyOk();
  }
};

// Puts a backslash before quotes and backslashes and drops control characters instead of encoding
// them, so a tab vanishes from the output.
std::string JsonEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would be dropped along with the control characters.
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out;
}

// Runs `argv` and returns what it printed on standard output; `status` gets its exit status.
std::string RunChild(const std::vector<std::string>& args, int& status) {
  int pipeFds[2];
  // Stands when the pipe or the spawn fails; ParseChildOutput then reports "exit status -1".
  status = -1;
  if (pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
  std::vector<char*> argv;
  // The pointers refer to the strings in `args`, which must stay unchanged until posix_spawn has
  // returned.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its own write end before reading, or read would never report the end
  // of the output.
  close(pipeFds[1]);
  std::string output;
  if (rc == 0) {
    // The output is drained before waitpid. A child that prints more than the pipe holds blocks
    // until someone reads, so waiting first could hang both sides.
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // Death by a signal becomes 128 plus its number: signal 11 gives 139, which ParseChildOutput
    // turns back into 11.
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + (WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0);
  }
  close(pipeFds[0]);
  return output;
}

// Reads each line by its first word and ignores words it does not know. For example, the line:
// attempt hint "won" 3.5 12 40 2 sets results[0] to won, time to 3.5, bodies to 12, contacts to 40
// and shields to 2. The measurements are kept for the hint only; the other variants keep just
// their verdict.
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
      // The line for a missing hint ends after the contacts, so reading the shields fails and this
      // zero remains.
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
    } else if (kind == "lazy" || kind == "variation" || kind == "random") {
      StrokeResult r;
      std::string relative;
      fields >> r.name >> relative >> std::quoted(r.result);
      // The child writes either "character" or "level" in this field.
      r.characterRelative = relative == "character";
      (kind == "lazy" ? row.lazy : kind == "variation" ? row.variations : row.random).push_back(r);
    } else if (kind == "lazyExempt") {
      row.lazyExempt = true;
    } else if (kind == "shiftExempt") {
      std::string name;
      fields >> name;
      row.shiftsExempt.push_back(name);
    } else if (kind == "layer") {
      std::string entry;
      // Takes the rest of the line, since an entry may contain spaces.
      std::getline(fields >> std::ws, entry);
      row.unplannedLayers.push_back(entry);
    } else if (kind == "harmlessWins") {
      row.harmlessWins = true;
      std::getline(fields >> std::ws, row.reason);
    } else if (kind == "error") {
      std::getline(fields >> std::ws, row.error);
    }
  }
  // A message from the child takes precedence over its exit status because it says more. Without
  // one, status 139 reads "crashed (signal 11)" and status 2 reads "exit status 2"; either text
  // makes ok() false.
  if (status != 0 && row.error.empty())
    row.error = status >= 128 ? "crashed (signal " + std::to_string(status - 128) + ")"
                              : "exit status " + std::to_string(status);
  return row;
}

}  // namespace

int RunLevelCommand(const CommonOptions& common, const RunOptions& options) {
  AttemptTrace trace;
  trace.everyFrames = options.trace;
  trace.out = &std::cout;
  if (!options.frames.empty()) {
    // The trace interval decides which frames are written, so a folder without an interval would
    // stay empty.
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

// Plays a recorded stroke again under the recorded seed, which replaces the one from the command
// line; the other common options still apply. Nothing is recorded, pictured or traced.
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

// The child's side of `check`: every attempt at one level, one line each. An error logged while
// the level plays (a template field left unset, a component given bad data) fails the level even
// when every verdict comes out right: it is not the level its designer meant. The child's own
// standard error goes nowhere, so the lines are only kept, not printed. Each attempt boots a game
// of its own, so that no attempt inherits another's state.
int CheckOneLevelCommand(const CommonOptions& common, int level, const std::string& snapshots, bool report) {
  // Keeps the first logged error only. The sink is installed before the hint is loaded and before
  // the first boot, so errors from those steps count as well.
  std::string firstError;
  SetLogSink([&firstError](LogLevel l, std::string_view subsystem, std::string_view text) {
    if (l == LogLevel::Error && firstError.empty())
      firstError = "logged [" + std::string(subsystem) + "] " + std::string(text);
  });
  std::vector<Vec2> hint;
  bool haveHint = LoadHintStroke(level, hint);
  // What the strokes are drawn from: the screen, and where the protected characters stand once
  // the level has had its first frame.
  Vec2 viewMin, viewMax, charMin, charMax;
  bool haveCharacters = false;
  {
    // This game only supplies measurements. The enclosing block destroys it before the attempts
    // boot their own, which matters because the managers are process-wide.
    TempDir temp;
    std::string error;
    std::unique_ptr<Game> game = BootHeadless(common, temp.path(), error);
    Camera* camera = game ? game->render().activeCamera(game->scene()) : nullptr;
    if (!camera || !GamePlayControll::instance) {
      std::cout << "error " << (game ? "the main scene has no camera or level flow" : error) << "\n";
      return 2;
    }
    viewMin = camera->viewMin();
    viewMax = camera->viewMax();
    GamePlayControll::instance->PlayLevel(level);
    game->Frame();
    // The exit status is 0 here, yet the level fails in the parent, because an error line alone
    // makes CheckRow::ok() false.
    if (GamePlayControll::instance->comingSoonShown()) {
      std::cout << "error no level template\n";
      return 0;
    }
    if (LinesDrawer::instance)
      haveCharacters =
          CharacterBox(game->scene(), LayerMask(LinesDrawer::instance->Player), charMin, charMax);
  }
  // Plays one stroke in a fresh game. On failure it prints the error line itself and returns
  // false, and the callers then end the whole level with status 2.
  auto play = [&](const std::vector<Vec2>& stroke, const std::string& first, const std::string& verdict,
                  AttemptOutcome& outcome) {
    TempDir temp;
    std::string error;
    std::unique_ptr<Game> game = BootHeadless(common, temp.path(), error);
    if (!game) {
      std::cout << "error " << error << "\n";
      return false;
    }
    outcome = PlayOne(*game, level, stroke, first, verdict);
    if (!outcome.report.error.empty()) {
      std::cout << "error " << outcome.report.error << "\n";
      return false;
    }
    return true;
  };

  for (int i = 0; i < kVariantCount; ++i) {
    const Variant& v = kVariants[i];
    std::vector<Vec2> stroke;
    // Needs only the view, so this stroke is played even for a level without a hint.
    if (v.harmless) {
      stroke = HarmlessStroke(viewMin, viewMax);
    } else if (!haveHint) {
      // The quotes keep the two words together as one field. Since "no hint" is not "won", the
      // level fails.
      std::cout << "attempt " << v.name << " \"no hint\" -1 0 0\n";
      continue;
    } else {
      stroke = Shifted(hint, v.shift);
    }
    std::string first, verdict;
    // Pictures are taken of the plain hint attempt only, so the shifted ones do not overwrite
    // them.
    if (!snapshots.empty() && i == 0) {
      first = snapshots + "/level" + std::to_string(level) + "_first.png";
      verdict = snapshots + "/level" + std::to_string(level) + "_verdict.png";
    }
    AttemptOutcome outcome;
    if (!play(stroke, first, verdict, outcome)) return 2;
    // These lines describe the level rather than the stroke, so they are printed once, from the
    // hint attempt. A level without a hint skips them, but it has failed already.
    if (i == 0) {
      if (outcome.harmlessWins) std::cout << "harmlessWins " << outcome.reason << "\n";
      if (outcome.lazyExempt) std::cout << "lazyExempt\n";
      for (const std::string& name : outcome.shiftsExempt) std::cout << "shiftExempt " << name << "\n";
      for (const std::string& entry : outcome.unplannedLayers) std::cout << "layer " << entry << "\n";
    }
    std::cout << "attempt " << v.name << " " << std::quoted(AttemptResultText(outcome.report.result)) << " "
              << outcome.report.judgedAt << " " << outcome.bodies << " " << outcome.contacts << " "
              << outcome.report.shields << "\n";
  }
  // Stops at the first attempt that cannot be played. `kind` is the keyword ParseChildOutput uses
  // to pick the list, and the stroke names must be single words because they are read with >>.
  auto playAll = [&](const char* kind, const std::vector<NamedStroke>& strokes) {
    for (const NamedStroke& s : strokes) {
      AttemptOutcome outcome;
      if (!play(s.points, {}, {}, outcome)) return false;
      std::cout << kind << " " << s.name << " " << (s.characterRelative ? "character" : "level") << " "
                << std::quoted(AttemptResultText(outcome.report.result)) << "\n";
    }
    return true;
  };
  if (!playAll("lazy", LazyStrokes(viewMin, viewMax, haveCharacters, charMin, charMax))) return 2;
  // These attempts cost time and do not affect the verdict, so they are played only when the
  // report will show them.
  if (report) {
    if (haveHint && !playAll("variation", HintVariations(hint))) return 2;
    if (!playAll("random", RandomStrokes(level, viewMin, viewMax))) return 2;
  }
  // Comes after all the strokes so that an error logged during the last of them still counts.
  if (!firstError.empty()) std::cout << "error " << firstError << "\n";
  // The hint picture gets a game of its own. If that game does not boot, the picture is simply
  // left out and the verdict stands.
  if (!snapshots.empty() && haveHint) {
    TempDir temp;
    std::string error;
    if (std::unique_ptr<Game> game = BootHeadless(common, temp.path(), error)) {
      ShowHintSnapshot(*game, level, snapshots + "/level" + std::to_string(level) + "_hint.png");
    }
  }
  return 0;
}

// Returns 0 when every level passed, 1 when at least one failed, and 2 when the options or the
// snapshot folder are unusable.
int CheckLevelsCommand(const CommonOptions& common, const CheckOptions& options, const std::string& self) {
  int from = 0, to = 0;
  if (!ParseRange(options.levels, from, to)) {
    std::cerr << "inkshield check: --levels wants A-B or N with 1 <= A <= B; got '" << options.levels
              << "'\n";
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
  // posix_spawn does not search PATH, so a bare command name would not be found. The link in /proc
  // gives the full path of the running program, and `self` is used only when the link cannot be
  // read.
  std::string exe = self;
  {
    std::error_code ec;
    auto resolved = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) exe = resolved.string();
  }
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one job.
  int jobs = options.jobs > 0 ? options.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
  // Sized in full before the threads start, so each worker writes to its own element without a
  // lock. For levels 3-7 there are five rows, and level 5 goes to rows[2].
  std::vector<CheckRow> rows(size_t(to - from + 1));
  std::atomic<int> next{from};
  auto worker = [&] {
    // Each increment hands a level to exactly one worker, and a worker that draws a number above
    // `to` stops. Levels may finish in any order, but the rows stay in level order.
    for (int level = next++; level <= to; level = next++) {
      // Of the common options only the seed is passed on; the child plays in temporary data
      // folders.
      std::vector<std::string> args = {
          exe, "check-one", "--level", std::to_string(level), "--seed", std::to_string(common.seed)};
      if (!options.snapshots.empty()) args.insert(args.end(), {"--snapshots", options.snapshots});
      if (options.report) args.push_back("--report");
      int status = 0;
      std::string out = RunChild(args, status);
      rows[size_t(level - from)] = ParseChildOutput(level, out, status);
    }
  };
  std::vector<std::thread> threads;
  // No more threads than levels: 1-3 with eight jobs starts three.
  for (int i = 0; i < std::min(jobs, to - from + 1); ++i) threads.emplace_back(worker);
  for (auto& t : threads) t.join();

  int failed = 0;
  for (const CheckRow& row : rows) failed += row.ok() ? 0 : 1;
  // Only the lazy strokes are listed with a kind, because only they are judged by it.
  auto jsonList = [](const std::vector<StrokeResult>& list, bool withKind) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
      out += (i ? ", " : "") + std::string("{\"name\": \"") + JsonEscape(list[i].name) + "\"";
      if (withKind)
        out += std::string(", \"kind\": \"") + (list[i].characterRelative ? "character" : "level") + "\"";
      out += ", \"result\": \"" + JsonEscape(list[i].result) + "\"}";
    }
    return out + "]";
  };
  auto winners = [](const CheckRow& row, bool characterRelative) {
    std::string out;
    for (const StrokeResult& s : row.lazy)
      if (s.won() && s.characterRelative == characterRelative) out += (out.empty() ? "" : " ") + s.name;
    return out;
  };
  if (options.json) {
    std::cout << "[\n";
    for (size_t r = 0; r < rows.size(); ++r) {
      const CheckRow& row = rows[r];
      std::cout << "  {\"level\": " << row.level;
      for (int i = 0; i < kVariantCount; ++i)
        std::cout << ", \"" << kVariants[i].name << "\": \"" << JsonEscape(row.results[i]) << "\"";
      std::cout << ", \"shields\": " << row.shields << ", \"time\": " << row.time
                << ", \"bodies\": " << row.bodies << ", \"contacts\": " << row.contacts
                << ", \"harmlessWins\": " << (row.harmlessWins ? "true" : "false") << ", \"reason\": \""
                << JsonEscape(row.reason) << "\", \"lazy\": " << jsonList(row.lazy, true)
                << ", \"lazyExempt\": " << (row.lazyExempt ? "true" : "false") << ", \"shiftsExempt\": [";
      for (size_t i = 0; i < row.shiftsExempt.size(); ++i)
        std::cout << (i ? ", " : "") << "\"" << JsonEscape(row.shiftsExempt[i]) << "\"";
      std::cout << "], \"unplannedLayers\": [";
      for (size_t i = 0; i < row.unplannedLayers.size(); ++i)
        std::cout << (i ? ", " : "") << "\"" << JsonEscape(row.unplannedLayers[i]) << "\"";
      std::cout << "]";
      if (options.report)
        std::cout << ", \"variations\": " << jsonList(row.variations, false)
                  << ", \"tolerance\": " << CheckRow::Wins(row.variations)
                  << ", \"random\": " << jsonList(row.random, false)
                  << ", \"randomWins\": " << CheckRow::Wins(row.random);
      std::cout << ", \"error\": \"" << JsonEscape(row.error)
                << "\", \"ok\": " << (row.ok() ? "true" : "false") << "}" << (r + 1 < rows.size() ? "," : "")
                << "\n";
    }
    std::cout << "]\n";
  } else if (options.report) {
    // Fractions as "k/n" so that a column reads at a glance; the names of the lazy winners last.
    auto fraction = [](int k, size_t n) { return std::to_string(k) + "/" + std::to_string(n); };
    std::cout << "level  hint          tolerance  random  lazy level  lazy character  verdict\n";
    for (const CheckRow& row : rows) {
      // Splits the lazy strokes between two columns: of 12 strokes with 4 character-relative ones,
      // the columns count out of 8 and out of 4.
      const size_t relative = size_t(std::count_if(
          row.lazy.begin(), row.lazy.end(), [](const StrokeResult& x) { return x.characterRelative; }));
      // The widths match the heading above and must change with it. Left alignment stays in force
      // on the stream, so it is set back to right before the verdict; otherwise the next level
      // number would shift.
      std::cout << std::setw(5) << row.level << "  " << std::left << std::setw(14)
                << (row.results[0].empty() ? "-" : row.results[0]) << std::setw(11)
                << fraction(CheckRow::Wins(row.variations), row.variations.size()) << std::setw(8)
                << fraction(CheckRow::Wins(row.random), row.random.size()) << std::setw(12)
                << fraction(row.LazyWins(false), row.lazy.size() - relative) << std::setw(16)
                << fraction(row.LazyWins(true), relative) << std::right << (row.ok() ? "ok" : "FAIL")
                << (row.lazyExempt ? " (lazy exempt)" : "");
      const std::string lw = winners(row, false), cw = winners(row, true);
      if (!lw.empty() || !cw.empty())
        std::cout << "  wins: " << lw << (lw.empty() || cw.empty() ? "" : " | ") << cw;
      if (!row.error.empty()) std::cout << "  (" << row.error << ")";
      std::cout << "\n";
    }
    std::cout << (rows.size() - size_t(failed)) << " passed, " << failed << " failed\n";
  } else {
    std::cout << "level  hint         left         right        up           down         harmless     "
                 "time   bodies  contacts  lazy  verdict\n";
    for (const CheckRow& row : rows) {
      std::cout << std::setw(5) << row.level << "  ";
      for (int i = 0; i < kVariantCount; ++i)
        std::cout << std::left << std::setw(13) << (row.results[i].empty() ? "-" : row.results[i]);
      // The lazy column shows level wins, a plus sign and character wins, so 0+2 means that two
      // character-relative strokes won.
      std::cout << std::right << std::fixed << std::setprecision(1) << std::setw(5) << row.time << "s"
                << std::setw(8) << row.bodies << std::setw(10) << row.contacts << std::setw(4)
                << row.LazyWins(false) << "+" << row.LazyWins(true) << "  " << (row.ok() ? "ok" : "FAIL");
      if (row.lazyExempt) std::cout << " (lazy exempt)";
      for (const std::string& name : row.shiftsExempt) std::cout << " (" << name << " exempt)";
      if (!row.error.empty()) std::cout << " (" << row.error << ")";
      std::cout << "\n";
    }
    // Explanations follow the table so that its columns stay intact. The line on a harmless win is
    // information only, while an unplanned layer has failed its level.
    for (const CheckRow& row : rows) {
      if (row.harmlessWins)
        std::cout << "level " << row.level << ": the harmless stroke wins by design: " << row.reason << "\n";
      for (const std::string& entry : row.unplannedLayers)
        std::cout << "level " << row.level << ": solid collider the pen does not stop at: " << entry << "\n";
      const std::string lw = winners(row, false), cw = winners(row, true);
      if (!lw.empty())
        std::cout << "level " << row.level << ": level-ignoring lazy strokes win: " << lw << "\n";
      // Character-relative winners are named only when they exceed the allowance; up to that
      // number they are accepted.
      if (row.LazyWins(true) > kCharacterStrokesAllowed)
        std::cout << "level " << row.level << ": more than " << kCharacterStrokesAllowed
                  << " character-relative lazy strokes win: " << cw << "\n";
    }
    std::cout << (rows.size() - size_t(failed)) << " passed, " << failed << " failed\n";
  }
  return failed ? 1 : 0;
}

}  // namespace ink
