// Rendering speed: one offscreen frame of a busy scene (150 sprites, 20 lines, 200 particles) at
// phone and half-phone resolution, the scene's geometry alone, rasterising the sprite set, and
// the frames right after a level loads in the real game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/headless.h"
#include "flow/attempt.h"
#include "flow/game_play_controll.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"

using namespace ink;

namespace {

std::vector<std::string> SpriteSet() {
  std::vector<std::string> out;
  std::string root = TextureStore::DefaultSpritesRoot();
  // With the error code overload, a missing directory gives an empty range, so the result is an
  // empty list and BusyScene falls back to plain shapes.
  std::error_code ec;
  for (auto& e : std::filesystem::recursive_directory_iterator(root, ec))
    if (e.path().extension() == ".svg")
      out.push_back(std::filesystem::relative(e.path(), root).generic_string());
  // Directory order is unspecified. Sorting fixes which sprite each index gets in BusyScene, so
  // the same files give the same scene.
  std::sort(out.begin(), out.end());
  return out;
}

struct BusyScene {
  // Must stay declared before render, whose reference is initialised from a system added to this
  // scene.
  Scene scene;
  RenderSystem& render;
  std::unique_ptr<OffscreenTarget> target;

  BusyScene(int width, int height) : render(scene.AddSystem<RenderSystem>()) {
    target = std::make_unique<OffscreenTarget>(width, height);
    render.SetTarget(target.get());
    // The fixed seed repeats the same layout at each size. All objects draw from this one
    // sequence, so an extra call anywhere shifts everything created after it.
    Random r(42);
    Camera* cam = scene.CreateObject("camera")->AddComponent<Camera>();
    cam->SetScreenSize(width, height);
    // Keeps size times aspect ratio at 5.625, so the visible width does not depend on the
    // resolution. Both 1080 by 1920 and 540 by 960 have aspect 0.5625 and get size 10.
    cam->orthographicSize = 0.5625f / (static_cast<float>(width) / static_cast<float>(height)) * 10.0f;
    std::vector<std::string> sprites = SpriteSet();
    for (int i = 0; i < 150; ++i) {
      GameObject* o = scene.CreateObject("sprite");
      o->transform().SetLocalPosition({r.Range(-5.0f, 5.0f), r.Range(-9.0f, 9.0f), 0});
      o->transform().SetLocalEulerAngles({0, 0, r.Range(0.0f, 360.0f)});
      auto* s = o->AddComponent<SpriteRenderer>();
      float size = r.Range(0.5f, 2.0f);
      s->size = {size, size};
      // With sprites present, every third object, 50 of the 150, is a shape, and its value is 1
      // since i % 3 is 0. With none, all objects come here and the values cycle through 1, 2 and
      // 3. The empty test also guards the modulo below against zero.
      if (i % 3 == 0 || sprites.empty()) {
        s->shape = static_cast<SpriteShape>(1 + i % 3);
        s->color = {r.Value(), r.Value(), r.Value(), 1};
      } else {
        s->sprite = sprites[static_cast<size_t>(i) % sprites.size()];
      }
    }
    for (int i = 0; i < 20; ++i) {
      auto* l = scene.CreateObject("line")->AddComponent<LineRenderer>();
      Vec2 p{r.Range(-5.0f, 5.0f), r.Range(-9.0f, 9.0f)};
      // A random walk of 30 points, moving at most 0.4 on each axis per step, so each line has 29
      // short segments at irregular angles.
      for (int k = 0; k < 30; ++k) {
        l->positions.push_back(Vec3(p));
        p += Vec2{r.Range(-0.4f, 0.4f), r.Range(-0.4f, 0.4f)};
      }
      l->startWidth = l->endWidth = 0.15f;
      l->startColor = {0.1f, 0.1f, 0.2f, 1};
      l->endColor = {0.2f, 0.3f, 0.9f, 1};
    }
    for (int i = 0; i < 4; ++i) {
      GameObject* o = scene.CreateObject("fx");
      o->transform().SetLocalPosition({r.Range(-4.0f, 4.0f), r.Range(-8.0f, 8.0f), 0});
      Scene::ConstructionScope building(scene);
      auto* fx = o->AddComponent<ParticleEffect>();
      // No steady emission: one burst of 50 at time zero for each of the four effects gives the
      // 200 particles, and the long lifetime keeps them from expiring during the run.
      fx->emissionRate = 0;
      fx->bursts = {{0, 50}};
      fx->lifetime = 1000;
      fx->speed = 1;
      fx->spread = 360;
      fx->shape = i % 2 ? ParticleShape::Square : ParticleShape::Circle;
      fx->additive = i == 0;
    }
    scene.Frame(1 / 60.0f);  // first frame: rasters made, particles emitted
  }
};

void BM_FrameOffscreen(benchmark::State& state) {
  BusyScene s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  // No scene frame runs between passes, so nothing moves and each pass draws the same picture. The
  // counters below therefore describe any of them.
  for (auto _ : state) s.render.RenderTo(s.scene, *s.target);
  state.counters["triangles"] = static_cast<double>(s.render.lastFrame().triangleCount());
  state.counters["renderers"] = static_cast<double>(s.render.lastRendererCount());
}
BENCHMARK(BM_FrameOffscreen)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

// Building the draw list only: the cost the window pays before the GPU takes over.
void BM_BuildFrame(benchmark::State& state) {
  BusyScene s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  // One list serves all passes instead of being constructed anew inside the timed loop.
  DrawList list;
  for (auto _ : state) {
    s.render.BuildFrame(s.scene, list, s.target->width(), s.target->height());
    benchmark::DoNotOptimize(list.vertices().data());
  }
}
BENCHMARK(BM_BuildFrame)->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

// Every SVG of assets/sprites rasterised once at 256 pixels, as the first frame of a level does.
void BM_RasteriseSpriteSet(benchmark::State& state) {
  std::vector<std::string> sprites = SpriteSet();
  int px = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // A new store for each pass, so no raster from the previous pass can be reused. Its
    // construction and destruction are timed too.
    TextureStore store;
    for (const std::string& path : sprites) benchmark::DoNotOptimize(store.Sprite(path, px, px));
  }
  state.counters["sprites"] = static_cast<double>(sprites.size());
}
BENCHMARK(BM_RasteriseSpriteSet)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

// Times the submits to an offscreen target: the software rasteriser's share of a frame.
class TimedTarget final : public RenderTarget {
 public:
  TimedTarget(int width, int height) : inner_(width, height) {}
  int width() const override { return inner_.width(); }
  int height() const override { return inner_.height(); }
  void Submit(const DrawList& list, Color background, TextureStore& store) override {
    auto start = std::chrono::steady_clock::now();
    inner_.Submit(list, background, store);
    lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  void Prepare(const DrawList& list, TextureStore& store) override { inner_.Prepare(list, store); }
  double lastMs = 0;

 private:
  OffscreenTarget inner_;
};

// The game booted headless, drawing every frame into a phone-sized offscreen target, goes from
// the home screen into level N: the load itself (instantiating the level, and whatever it
// prepares), then its first and its tenth frame, each timed alone, whole and without the
// rasteriser's execution of the frame (`*_cpu_ms`: scripts, physics, draw list, rasters made). A fresh game
// per iteration, so that nothing of the level is cached from the iteration before. Level 112 uses the most
// sprite files (measured with --benchmark_filter=BM_LevelLoad/ over every level).
void BM_LevelLoad(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  const int level = static_cast<int>(state.range(0));
  std::vector<double> load, first, tenth, firstCpu, tenthCpu;
  for (auto _ : state) {
    state.PauseTiming();
    TempDir data;
    std::string error;
    std::unique_ptr<Game> game = BootHeadless({}, data.path(), error);
    if (!game) {
      state.SkipWithError(error.c_str());
      return;
    }
    TimedTarget target(1080, 1920);
    game->render().SetTarget(&target);
    for (int i = 0; i < 10; ++i) game->Frame();  // the home screen's own first frames
    GamePlayControll* flow = GamePlayControll::instance;
    if (!flow) {
      state.SkipWithError("no game flow in the main scene");
      return;
    }
    state.ResumeTiming();
    auto start = Clock::now();
    flow->PlayLevel(level);
    auto loaded = Clock::now();
    game->Frame();
    auto firstDone = Clock::now();
    double firstSubmit = target.lastMs;
    for (int i = 2; i < 10; ++i) game->Frame();
    auto tenthStart = Clock::now();
    game->Frame();
    auto tenthDone = Clock::now();
    load.push_back(ms(loaded - start));
    first.push_back(ms(firstDone - loaded));
    tenth.push_back(ms(tenthDone - tenthStart));
    firstCpu.push_back(first.back() - firstSubmit);
    tenthCpu.push_back(tenth.back() - target.lastMs);
    state.PauseTiming();
    game->render().SetTarget(nullptr);
    game.reset();
    state.ResumeTiming();
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
  };
  state.counters["load_ms"] = median(load);
  state.counters["first_ms"] = median(first);
  state.counters["tenth_ms"] = median(tenth);
  state.counters["first_cpu_ms"] = median(firstCpu);
  state.counters["tenth_cpu_ms"] = median(tenthCpu);
}
BENCHMARK(BM_LevelLoad)->Arg(45)->Arg(82)->Arg(105)->Iterations(5)->Unit(benchmark::kMillisecond);

// A whole attempt of level N with its hint stroke, drawn every frame into a phone-sized
// offscreen target: each frame's time without the target's execution of the list (`cpu`:
// input, scripts, physics steps, animation, the draw list) and the execution itself (`raster`,
// the software rasteriser here; a GPU on a phone). Medians and the slowest frame of the attempt.
void BM_AttemptFrames(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int level = static_cast<int>(state.range(0));
  std::vector<double> cpu, raster;
  for (auto _ : state) {
    state.PauseTiming();
    TempDir data;
    std::string error;
    std::unique_ptr<Game> game = BootHeadless({}, data.path(), error);
    std::vector<Vec2> stroke;
    if (!game || !ResolveStroke(*game, level, "hint", stroke, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    TimedTarget target(1080, 1920);
    game->render().SetTarget(&target);
    state.ResumeTiming();
    AttemptOptions options;
    auto last = Clock::now();
    bool loading = true;  // the first call comes after the load and the first frame together
    options.afterFrame = [&](Scene&) {
      auto now = Clock::now();
      double ms = std::chrono::duration<double, std::milli>(now - last).count();
      if (!loading) {
        cpu.push_back(ms - target.lastMs);
        raster.push_back(target.lastMs);
      }
      loading = false;
      last = now;
    };
    PlayAttempt(game->scene(), level, stroke, options);
    state.PauseTiming();
    game->render().SetTarget(nullptr);
    game.reset();
    state.ResumeTiming();
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["frames"] = static_cast<double>(cpu.size());
  state.counters["cpu_median_ms"] = median(cpu);
  state.counters["cpu_max_ms"] = cpu.empty() ? 0.0 : *std::max_element(cpu.begin(), cpu.end());
  state.counters["raster_median_ms"] = median(raster);
}
BENCHMARK(BM_AttemptFrames)->Arg(45)->Arg(82)->Arg(105)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
