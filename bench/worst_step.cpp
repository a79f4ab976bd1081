// The worst physics steps known: strokes that once froze an attempt for minutes (samples kept in
// tests/fixtures/freezes) and a 1,000-point scribble lying across level 1's ground, each played
// headless to its verdict. Reports the attempt's wall time and the engine's slowest step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/headless.h"
#include "platform/assets/stroke_file.h"

using namespace ink;

namespace {

struct Case {
  const char* name;
  int level;
  const char* file;  // in tests/fixtures/freezes; nullptr: the scribble across the ground
};

constexpr Case kCases[] = {
    {"level1_ground_scribble", 1, nullptr},
    {"level3_pit", 3, "level3-1.json"},
    {"level3_pit_short", 3, "level3-2-min.json"},
    {"level70_a", 70, "level70-1.json"},
    {"level70_b", 70, "level70-2.json"},
    {"level83", 83, "level83-1.json"},
    {"level99", 99, "level99-1.json"},
};

// To and fro 0.08 apart just above the ground (its top is at y = -4), a thousand frames.
std::vector<Vec2> GroundScribble() {
  std::vector<Vec2> points;
  for (int i = 0; i < 1000; ++i)
    points.push_back({-5.0f + 10.0f * float(i) / 999.0f, -3.82f + (i % 2 ? 0.08f : 0.0f)});
  return points;
}

void BM_WorstStep(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  state.SetLabel(c.name);
  std::vector<Vec2> stroke;
  std::string error;
  if (!c.file)
    stroke = GroundScribble();
  else if (!ReadStrokeFile(std::string(INK_FIXTURES_DIR "/freezes/") + c.file, stroke, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double slowestStep = 0, wall = 0;
  for (auto _ : state) {
    TempDir temp;
    std::unique_ptr<Game> game = BootHeadless(CommonOptions{}, temp.path(), error);
    if (!game) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto start = std::chrono::steady_clock::now();
    AttemptOutcome outcome = PlayOne(*game, c.level, stroke);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    slowestStep = outcome.slowestStepMs;
    state.SetIterationTime(wall);
  }
  state.counters["slowest_step_ms"] = slowestStep;
  state.counters["attempt_s"] = wall;
}

}  // namespace

BENCHMARK(BM_WorstStep)
    ->DenseRange(0, int(std::size(kCases)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
