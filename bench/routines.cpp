// Cost of routines in the frame loop: many routines each waiting one frame and resuming, and the
// whole life of a short routine (start, one wait, end, frame freed).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene/scene.h"
#include "platform/time/routine.h"
#include "platform/time/scheduler.h"

using namespace ink;

namespace {

constexpr float kFrame = 1 / 60.f;

class Ticker : public Component {
  INK_COMPONENT(Ticker)
 public:
  long ticks = 0;
  Routine Loop() {
    for (;;) {
      co_await WaitSeconds(kFrame);
      ++ticks;
    }
  }
  Routine Once() { co_await NextFrame(); }
};

// range(0) routines spread over range(1) components; every frame each routine resumes once.
void BM_RoutinesWaitingOneFrame(benchmark::State& state) {
  const int routines = int(state.range(0));
  const int owners = int(state.range(1));
  Scene scene;
  std::vector<Ticker*> tickers;
  for (int i = 0; i < owners; ++i) tickers.push_back(scene.CreateObject("t")->AddComponent<Ticker>());
  for (int i = 0; i < routines; ++i)
    tickers[size_t(i % owners)]->StartRoutine(tickers[size_t(i % owners)]->Loop());
  scene.Frame(kFrame);
  for (auto _ : state) scene.Frame(kFrame);
  long ticks = 0;
  for (Ticker* t : tickers) ticks += t->ticks;
  if (ticks < long(state.iterations()) * routines) state.SkipWithError("routines did not resume every frame");
  state.SetItemsProcessed(state.iterations() * routines);
  state.counters["routines"] = routines;
}
BENCHMARK(BM_RoutinesWaitingOneFrame)
    ->Args({10000, 100})
    ->Args({10000, 10000})
    ->Unit(benchmark::kMicrosecond);

// Per iteration: start range(0) routines, each waits one frame and ends.
void BM_RoutineStartWaitEnd(benchmark::State& state) {
  const int routines = int(state.range(0));
  Scene scene;
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 100; ++i) tickers.push_back(scene.CreateObject("t")->AddComponent<Ticker>());
  scene.Frame(kFrame);
  Scheduler& scheduler = scene.GetOrAddSystem<Scheduler>();
  for (auto _ : state) {
    for (int i = 0; i < routines; ++i)
      tickers[size_t(i % 100)]->StartRoutine(tickers[size_t(i % 100)]->Once());
    scene.Frame(kFrame);
  }
  if (scheduler.routineCount() != 0) state.SkipWithError("routines left running");
  state.SetItemsProcessed(state.iterations() * routines);
}
BENCHMARK(BM_RoutineStartWaitEnd)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
