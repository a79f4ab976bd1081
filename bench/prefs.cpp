// Cost of the preference store and the analytics outbox: durable writes, cached reads, queueing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/prefs/preference_store.h"
#include "platform/services/analytics_outbox.h"

namespace {

struct Dir {
  Dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "inkbench-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~Dir() { std::filesystem::remove_all(path); }
  std::string path;
};

// One SetInt: a committed, fsynced transaction.
void BM_SetIntDurable(benchmark::State& state) {
  Dir dir;
  ink::PreferenceStore store(dir.path + "/prefs.db");
  int i = 0;
  for (auto _ : state) store.SetInt("Level", ++i);
}
BENCHMARK(BM_SetIntDurable)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
  Dir dir;
  ink::PreferenceStore store(dir.path + "/prefs.db");
  for (const char* key : {"Level", "MaxLevel", "Star", "sound", "music", "rated"}) store.SetInt(key, 1);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("MaxLevel", 1));
}
BENCHMARK(BM_GetInt);

void BM_OpenStore(benchmark::State& state) {
  Dir dir;
  { ink::PreferenceStore(dir.path + "/prefs.db").SetInt("Level", 3); }
  for (auto _ : state) ink::PreferenceStore store(dir.path + "/prefs.db");
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMicrosecond);

// What the frame pays for one analytics event: a lock and a push, no I/O.
void BM_LogEventOnTheCaller(benchmark::State& state) {
  Dir dir;
  ink::AnalyticsOutbox outbox(dir.path + "/prefs.db");
  for (auto _ : state) outbox.LogEvent("show_inter", "Button", 1);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogEventOnTheCaller);

// Writer throughput: `range(0)` events, then a flush.
void BM_OutboxFlush(benchmark::State& state) {
  Dir dir;
  ink::OutboxOptions onDemand;
  onDemand.batchSize = 1 << 30;
  onDemand.flushInterval = std::chrono::hours(1);
  ink::AnalyticsOutbox outbox(dir.path + "/prefs.db", onDemand);
  for (auto _ : state) {
    for (int i = 0; i < state.range(0); ++i) outbox.LogEvent("level_" + std::to_string(i), "level", 1);
    outbox.Flush();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OutboxFlush)->Arg(1)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
