// Headless attempts for the command-line tools: a booted game in its playing state, the strokes
// the tools draw, and one attempt with its statistics.
#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/game.h"
#include "flow/attempt.h"

namespace ink {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

// Boots the main scene headless and brings it to the playing state (home screen left), so that a
// stroke lands on the play area. Null with `error` set when the scene cannot be booted.
std::unique_ptr<Game> BootHeadless(const CommonOptions& common, const std::string& dataDir,
                                   std::string& error);

// Resolves a --stroke value: "hint" (the hint template's solution), "harmless", "none" or a JSON
// stroke file. False with `error` set when it cannot be had.
bool ResolveStroke(Game& game, int level, const std::string& choice, std::vector<Vec2>& stroke,
                   std::string& error);

// True, with the first problem in `error`, when level `level`'s template exists but cannot be
// loaded (the game shows such a level as coming soon; the tools report it as a broken file).
bool BrokenLevel(int level, std::string& error);

// A level range "A-B" or "N" (1 <= A <= B); "" is every level of the main scene.
bool ParseRange(const std::string& text, int& from, int& to);

std::vector<Vec2> Shifted(const std::vector<Vec2>& stroke, Vec2 by);

struct AttemptOutcome {
  AttemptReport report;
  int bodies = 0;             // physics bodies in the world at the verdict
  long long contacts = 0;     // contact begins and trigger enters during the attempt
  float slowestStepMs = 0;    // the engine's longest physics step during the attempt
  bool harmlessWins = false;  // from the level's LevelCheck, if any
  std::string reason;
  bool lazyExempt = false;  // from the level's LevelCheck
  std::vector<std::string> shiftsExempt;
  // Solid colliders of the level at its first frame that the pen would not stop at (on a layer
  // of neither of the drawer's masks), as "path (layer N)".
  std::vector<std::string> unplannedLayers;
};

// What an attempt shows of itself on the way, for a designer watching a level move: every
// `everyFrames` frames one line per physics body of the level and the line (object path,
// position, angle, velocity), and a PNG of the frame in `framesDir` when that is set.
struct AttemptTrace {
  int everyFrames = 0;  // 0: no trace
  std::string framesDir;
  std::ostream* out = nullptr;
};

// Plays one attempt; writes the first frame and the verdict frame as PNG when the paths are set.
AttemptOutcome PlayOne(Game& game, int level, const std::vector<Vec2>& stroke,
                       const std::string& firstPng = {}, const std::string& verdictPng = {},
                       const AttemptTrace* trace = nullptr);

// Loads the level, shows its hint, lets the hand trace for a moment and writes the frame as PNG.
bool ShowHintSnapshot(Game& game, int level, const std::string& png);

}  // namespace ink
