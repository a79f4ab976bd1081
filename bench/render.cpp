// Rendering speed: one offscreen frame of a busy scene (150 sprites, 20 lines, 200 particles) at
// phone and half-phone resolution, the scene's geometry alone, and rasterising the sprite set.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

}  // namespace
