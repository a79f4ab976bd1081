// Entry point: the game in a window, or one of the command-line tools.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/commands.h"
#include "platform/assets/data_root.h"

int main(int argc, char** argv) {
  CLI::App app{"Inkshield: draw one line to protect them all"};
  app.set_help_all_flag("--help-all");
  app.fallthrough();  // global options may follow the command
  ink::CommonOptions common;
  std::string size = "540x960";
  app.add_option("--data-dir", common.dataDir, "Folder for progress, analytics outbox and crash reports");
  app.add_option("--seed", common.seed, "Seed of the random generator");
  app.add_option("--remote-config", common.remoteConfigUrl, "Address of the remote configuration (http, https, file)");
  app.add_option("--size", size, "Window size WxH in points")->capture_default_str();
  bool fpsLog = false;
  app.add_flag("--fps-log", fpsLog, "In the window: print frame statistics once a second");
  std::string assetsDir;
  app.add_option("--assets", assetsDir, "Assets folder (default: found beside the executable)");

  ink::RunOptions run;
  CLI::App* runCmd = app.add_subcommand("run", "Play one attempt headless and print its verdict");
  runCmd->add_option("--level", run.level, "Level number")->required();
  runCmd->add_option("--stroke", run.stroke, "hint, harmless, none or a JSON stroke file")->capture_default_str();
  runCmd->add_option("--snapshot", run.snapshot, "Write the verdict frame as PNG");
  runCmd->add_option("--record", run.record, "Write the attempt's input recording");
  runCmd->add_option("--trace", run.trace, "Every N frames print each physics body's pose")->check(CLI::NonNegativeNumber);
  runCmd->add_option("--frames", run.frames, "With --trace: write those frames as PNG into this folder");

  ink::CheckOptions check;
  CLI::App* checkCmd = app.add_subcommand("check", "Play every level with its hint and a harmless stroke");
  checkCmd->add_option("--levels", check.levels, "Range A-B or a single number");
  checkCmd->add_flag("--json", check.json, "Print JSON instead of a table");
  checkCmd->add_option("--snapshots", check.snapshots, "Folder for first, hint and verdict frames");
  checkCmd->add_option("--jobs", check.jobs, "Attempts run at once (default: one per core)");
  checkCmd->add_flag("--report", check.report, "Also measure difficulty: hint variations, random strokes");

  int oneLevel = 0;
  std::string oneSnapshots;
  CLI::App* checkOneCmd = app.add_subcommand("check-one", "");  // internal: one level of `check`
  checkOneCmd->group("");
  checkOneCmd->add_option("--level", oneLevel)->required();
  checkOneCmd->add_option("--snapshots", oneSnapshots);
  bool oneReport = false;
  checkOneCmd->add_flag("--report", oneReport);

  std::string replayFile;
  CLI::App* replayCmd = app.add_subcommand("replay", "Replay an input recording and print the verdict");
  replayCmd->add_option("file", replayFile, "Recording")->required();

  int last = 20;
  CLI::App* analyticsCmd = app.add_subcommand("analytics", "Print the analytics outbox");
  analyticsCmd->add_option("--last", last, "Number of most recent rows (0 = all)")->capture_default_str();

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "inkshield: " << e.what() << " (see --help)\n";
    return 2;
  }

  if (!assetsDir.empty() && !ink::SetAssetsDir(assetsDir)) {
    std::cerr << "inkshield: --assets: " << assetsDir << " holds no project.json\n";
    return 2;
  }
  if (*runCmd) return ink::RunLevelCommand(common, run);
  if (*checkCmd) return ink::CheckLevelsCommand(common, check, argv[0]);
  if (*checkOneCmd) return ink::CheckOneLevelCommand(common, oneLevel, oneSnapshots, oneReport);
  if (*replayCmd) return ink::ReplayCommand(common, replayFile);
  if (*analyticsCmd) return ink::AnalyticsCommand(common, last);
  return ink::RunWindow(common, size, fpsLog);
}
