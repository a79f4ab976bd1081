// Entry point: the game in a window, or one of the command-line tools.
#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>

#include "app/commands.h"
#include "platform/assets/data_root.h"

namespace {

// A whole number of at most 64 bits, digits only (CLI11 alone takes "-1" and wraps values past
// 2^64 for unsigned options).
const CLI::Validator kUnsigned64(
    [](std::string& text) -> std::string {
      uint64_t value = 0;
      // from_chars stops at the first character that is not a digit, so "12x" parses as 12 but
      // leaves `end` short of the text's end and is refused. A value of 2^64 or more comes back as
      // an error in `ec`.
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() ||
          end != text.data() + text.size())
        return "wants a whole number from 0 to 18446744073709551615, got '" + text + "'";
      // To CLI11 an empty string means the value is accepted; any other text is the error message.
      return {};
    },
    "UINT64");

// Counts and sizes given on the command line: from `min` up to a million.
CLI::Range Count(int min) { return CLI::Range(min, 1000000); }

}  // namespace

// Declares the options, parses the command line, sets the assets folder and hands over to one
// command, whose return value becomes the exit code. Bad arguments and an unusable assets folder
// end with 2 before any command starts.
int main(int argc, char** argv) {
  CLI::App app{"Inkshield: draw one line to protect them all"};
  app.set_help_all_flag("--help-all");
  app.fallthrough();  // global options may follow the command
  // Options are bound by reference: parsing writes straight into these variables, so they must
  // live until the chosen command has run. A variable whose option is not given keeps its initial
  // value.
  ink::CommonOptions common;
  std::string size = "540x960";
  app.add_option("--data-dir", common.dataDir, "Folder for progress, analytics outbox and crash reports");
  // The check sees the raw text before CLI11 converts it to a number.
  app.add_option("--seed", common.seed, "Seed of the random generator")->check(kUnsigned64);
  app.add_option("--remote-config", common.remoteConfigUrl,
                 "Address of the remote configuration (http, https, file)");
  // The text is taken as it is here. RunWindow parses it, so a malformed size is reported only
  // when the window is about to open.
  app.add_option("--size", size, "Window size WxH in points")->capture_default_str();
  bool fpsLog = false;
  app.add_flag("--fps-log", fpsLog, "In the window: print frame statistics once a second");
  std::string assetsDir;
  app.add_option("--assets", assetsDir, "Assets folder (default: found beside the executable)");

  ink::RunOptions run;
  CLI::App* runCmd = app.add_subcommand("run", "Play one attempt headless and print its verdict");
  runCmd->add_option("--level", run.level, "Level number")->required()->check(Count(1));
  runCmd->add_option("--stroke", run.stroke, "hint, harmless, none or a JSON stroke file")
      ->capture_default_str();
  runCmd->add_option("--snapshot", run.snapshot, "Write the verdict frame as PNG");
  runCmd->add_option("--record", run.record, "Write the attempt's input recording");
  // Zero is allowed and means no trace.
  runCmd->add_option("--trace", run.trace, "Every N frames print each physics body's pose")->check(Count(0));
  runCmd->add_option("--frames", run.frames, "With --trace: write those frames as PNG into this folder");

  ink::CheckOptions check;
  CLI::App* checkCmd = app.add_subcommand("check", "Play every level with its hint and a harmless stroke");
  checkCmd->add_option("--levels", check.levels, "Range A-B or a single number");
  checkCmd->add_flag("--json", check.json, "Print JSON instead of a table");
  checkCmd->add_option("--snapshots", check.snapshots, "Folder for first, hint and verdict frames");
  checkCmd->add_option("--jobs", check.jobs, "Attempts run at once (default: one per core)")->check(Count(0));
  checkCmd->add_flag("--report", check.report, "Also measure difficulty: hint variations, random strokes");

  int oneLevel = 0;
  std::string oneSnapshots;
  CLI::App* checkOneCmd = app.add_subcommand("check-one", "");  // internal: one level of `check`
  // An empty group name hides the command from the help text while it can still be called.
  checkOneCmd->group("");
  checkOneCmd->add_option("--level", oneLevel)->required()->check(Count(1));
  checkOneCmd->add_option("--snapshots", oneSnapshots);
  bool oneReport = false;
  checkOneCmd->add_flag("--report", oneReport);

  std::string replayFile;
  CLI::App* replayCmd = app.add_subcommand("replay", "Replay an input recording and print the verdict");
  // A name without dashes makes this a positional argument, as in `replay FILE`.
  replayCmd->add_option("file", replayFile, "Recording")->required();

  // This has to be set before the option is declared, because capture_default_str records the
  // value the variable holds at that moment for the help text.
  int last = 20;
  CLI::App* analyticsCmd = app.add_subcommand("analytics", "Print the analytics outbox");
  analyticsCmd->add_option("--last", last, "Number of most recent rows (0 = all)")
      ->capture_default_str()
      ->check(Count(0));

  ink::SoakOptions soak;
  CLI::App* soakCmd = app.add_subcommand(
      "soak", "Random finger strokes on random levels; exit 1 on a slow or failed attempt");
  soakCmd->add_option("--attempts", soak.attempts, "Number of attempts")
      ->capture_default_str()
      ->check(Count(1));
  soakCmd->add_option("--levels", soak.levels, "Range A-B or a single number (default: every level)");
  soakCmd->add_option("--jobs", soak.jobs, "Attempts run at once (default: one per core)")->check(Count(0));
  soakCmd->add_option("--limit", soak.limit, "Seconds one attempt may take")
      ->capture_default_str()
      ->check(CLI::Range(0.01, 3600.0));
  soakCmd->add_option("--strokes", soak.strokes, "Folder for the strokes of attempts over the limit")
      ->capture_default_str();

  ink::SoakPartOptions soakPart;
  CLI::App* soakPartCmd = app.add_subcommand("soak-part", "");  // internal: a run of `soak` attempts
  // Hidden from the help like check-one. Unlike in `soak`, the strokes folder must be given here.
  soakPartCmd->group("");
  soakPartCmd->add_option("--first", soakPart.first)->required()->check(Count(0));
  soakPartCmd->add_option("--count", soakPart.count)->required()->check(Count(1));
  soakPartCmd->add_option("--levels", soakPart.levels);
  soakPartCmd->add_option("--limit", soakPart.limit)->check(CLI::Range(0.01, 3600.0));
  soakPartCmd->add_option("--strokes", soakPart.strokes)->required();

  // Both help requests derive from ParseError, so they must be caught before it; otherwise --help
  // would print an error and exit with 2. For them app.exit prints the help and returns 0.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "inkshield: " << e.what() << " (see --help)\n";
    // Every other parse failure gives 2 instead of CLI11's own codes, matching what RunWindow
    // returns for a bad size.
    return 2;
  }

  // This comes before the dispatch so that the commands load from the chosen folder. An empty
  // value leaves the default search in place.
  if (!assetsDir.empty() && !ink::SetAssetsDir(assetsDir)) {
    std::cerr << "inkshield: --assets: " << assetsDir << " holds no project.json\n";
    return 2;
  }
  // A subcommand tests true once it was parsed. Should several be given, the first one in this
  // list runs and the others are ignored.
  if (*runCmd) return ink::RunLevelCommand(common, run);
  // Only `check` and `soak` are also passed the program's own path from argv[0]; their internal
  // counterparts are not.
  if (*checkCmd) return ink::CheckLevelsCommand(common, check, argv[0]);
  if (*checkOneCmd) return ink::CheckOneLevelCommand(common, oneLevel, oneSnapshots, oneReport);
  if (*replayCmd) return ink::ReplayCommand(common, replayFile);
  if (*soakCmd) return ink::SoakCommand(common, soak, argv[0]);
  if (*soakPartCmd) return ink::SoakPartCommand(common, soakPart);
  if (*analyticsCmd) return ink::AnalyticsCommand(common, last);
  // No command was given. `size` and `fpsLog` are used by this call alone, so the commands above
  // accept both options without effect.
  return ink::RunWindow(common, size, fpsLog);
}
