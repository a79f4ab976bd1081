// The command-line tools of the inkshield executable. Each returns the process exit status:
// 0 on success, 1 when a check fails its expectation, 2 with one clear line on bad arguments or a
// broken file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ink {

struct CommonOptions {
  std::string dataDir;  // "" = the user's data folder (run/check use a throw-away one)
  uint64_t seed = 1;
  std::string remoteConfigUrl;
};

int RunWindow(const CommonOptions& common, const std::string& size, bool fpsLog = false);

struct RunOptions {
  int level = 1;
  std::string stroke = "hint";  // hint | harmless | none | FILE
  std::string snapshot;         // PNG of the verdict frame
  std::string record;           // input recording to write
  int trace = 0;                // every N frames: the bodies' poses on stdout (0: none)
  std::string frames;           // with trace: a PNG of those frames in this folder
};
int RunLevelCommand(const CommonOptions& common, const RunOptions& options);

struct CheckOptions {
  std::string levels;  // "A-B" or "N"; "" = every level
  bool json = false;
  std::string snapshots;  // folder for PNGs
  int jobs = 0;           // parallel attempts; 0 = one per core
  bool report = false;    // also the difficulty measure: hint variations and random strokes
};
int CheckLevelsCommand(const CommonOptions& common, const CheckOptions& options, const std::string& self);

// The child process of `check`: all attempts at one level, one line each.
int CheckOneLevelCommand(const CommonOptions& common, int level, const std::string& snapshots, bool report);

struct SoakOptions {
  int attempts = 100;
  std::string levels;                    // "A-B" or "N"; "" = every level
  int jobs = 0;                          // parallel children; 0 = one per core
  double limit = 1.0;                    // seconds of wall time one attempt may take
  std::string strokes = "soak-strokes";  // where the strokes of attempts over the limit are kept
};
int SoakCommand(const CommonOptions& common, const SoakOptions& options, const std::string& self);

// The child process of `soak`: attempts [first, first + count), a "begin" and an "attempt" line each.
struct SoakPartOptions {
  int first = 0;
  int count = 0;
  std::string levels;
  double limit = 1.0;
  std::string strokes;
};
int SoakPartCommand(const CommonOptions& common, const SoakPartOptions& options);

int ReplayCommand(const CommonOptions& common, const std::string& file);
int AnalyticsCommand(const CommonOptions& common, int last);

}  // namespace ink
