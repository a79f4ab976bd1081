// The frame loop's own cost: a frame of 1,000 components whose hooks do nothing.
#include <benchmark/benchmark.h>

#include "platform/scene/scene.h"

using namespace ink;

namespace {

class Idle : public Component {
  INK_COMPONENT(Idle)
 public:
  void Update() override {}
  void FixedUpdate() override {}
  void LateUpdate() override {}
};

void BM_FrameOfIdleComponents(benchmark::State& state) {
  const int count = int(state.range(0));
  Scene scene;
  for (int i = 0; i < count; ++i) scene.CreateObject("idle")->AddComponent<Idle>();
  scene.Frame(1 / 60.f);  // their first frame
  for (auto _ : state) scene.Frame(1 / 60.f);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfIdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
