// Cost of drawing: a 1,000-point stroke drawn one point per frame (does the cost of a point stay
// flat as the line grows?), and a level load (copy and first frame) of a 100-object level.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "drawing/lines_drawer.h"
#include "flow/camera_controll.h"
#include "flow/datacontroll.h"
#include "flow/game_play_controll.h"
#include "flow/game_services.h"
#include "flow/level.h"
#include "platform/assets/assets.h"
#include "platform/input/input.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene.h"

using namespace ink;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1 / 60.f;

// The play set-up of the main scene, without screens: physics, input, camera, progress store,
// controller and line drawer.
struct PlayScene {
  explicit PlayScene(PreferenceStore& prefs) {
    scene.AddSystem<GameServices>(&prefs, ServiceHub{});
    PhysicsWorld::Install(scene);
    input = &scene.AddSystem<Input>();
    scene.AddSystem<RenderSystem>().SetScreenSize(1080, 1920);
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->AddComponent<Camera>();
    cam->AddComponent<CameraControll>();
    data = scene.CreateObject("Data")->AddComponent<Datacontroll>();
    flow = scene.CreateObject("GamePlay")->AddComponent<GamePlayControll>();
    flow->MaxLevel = 1;
    drawer = scene.CreateObject("Lines")->AddComponent<LinesDrawer>();
    drawer->cantDrawOverLayer = int(Layers::GetMask({"NoDraw"}));
    drawer->Player = int(Layers::GetMask({"Character"}));
    scene.Frame(kFrame);
  }
  Scene scene;
  Input* input = nullptr;
  Datacontroll* data = nullptr;
  GamePlayControll* flow = nullptr;
  LinesDrawer* drawer = nullptr;
};

std::string TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "inkbench-XXXXXX").string();
  return mkdtemp(tmpl.data());
}

// 1,000 points 0.1 apart (above the drawer's minimum), in ten rows across the screen.
std::vector<Vec2> Serpentine() {
  std::vector<Vec2> points;
  for (int row = 0; row < 10; ++row)
    for (int i = 0; i < 100; ++i) {
      float x = -4.95f + 0.1f * float(row % 2 ? 99 - i : i);
      points.push_back({x, 8.0f - 1.6f * float(row) - (row % 2 ? 0.8f : 0.0f) * float(i) / 99.0f});
    }
  return points;
}

void BM_StrokeOfAThousandPoints(benchmark::State& state) {
  std::string dir = TempDir();
  PreferenceStore prefs(dir + "/prefs.db");
  const std::vector<Vec2> stroke = Serpentine();
  using Clock = std::chrono::steady_clock;
  std::vector<double> frameCost(stroke.size(), 0.0);
  int runs = 0;

  for (auto _ : state) {
    state.PauseTiming();
    PlayScene play(prefs);
    play.scene.CreateObject("Level", play.flow->gameObject())->AddComponent<Level>();
    state.ResumeTiming();

    for (size_t i = 0; i < stroke.size(); ++i) {
      if (i == 0)
        play.input->ScriptPressWorld(stroke[i]);
      else
        play.input->ScriptMoveWorld(stroke[i]);
      auto t0 = Clock::now();
      play.scene.Frame(kFrame);
      frameCost[i] += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }

    state.PauseTiming();
    if (play.drawer->lines.size() != 1 || play.drawer->lines[0]->pointsCount != int(stroke.size()))
      state.SkipWithError("the stroke did not become one line of 1,000 points");
    ++runs;
    play.scene.Clear();
    state.ResumeTiming();
  }
  // Frames of the first and the last hundred points; the median resists the odd slow frame.
  auto median = [&](size_t from) {
    std::vector<double> v(frameCost.begin() + long(from), frameCost.begin() + long(from) + 100);
    std::sort(v.begin(), v.end());
    return (v[49] + v[50]) / 2 / std::max(runs, 1);
  };
  const double first = median(1), last = median(stroke.size() - 100);
  state.counters["first100_us"] = first;
  state.counters["last100_us"] = last;
  state.counters["last_over_first"] = last / first;
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(stroke.size()));
  fs::remove_all(dir);
}
BENCHMARK(BM_StrokeOfAThousandPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

// Destroying the 1,000-point line (as a replay or the next level does): the frame that removes its
// body and its thousand colliders from the physics world.
void BM_DestroyThousandPointLine(benchmark::State& state) {
  std::string dir = TempDir();
  PreferenceStore prefs(dir + "/prefs.db");
  const std::vector<Vec2> stroke = Serpentine();
  for (auto _ : state) {
    state.PauseTiming();
    PlayScene play(prefs);
    play.scene.CreateObject("Level", play.flow->gameObject())->AddComponent<Level>();
    for (size_t i = 0; i < stroke.size(); ++i) {
      if (i == 0)
        play.input->ScriptPressWorld(stroke[i]);
      else
        play.input->ScriptMoveWorld(stroke[i]);
      play.scene.Frame(kFrame);
    }
    if (play.drawer->lines.size() != 1) state.SkipWithError("the stroke did not become one line");
    GameObject* line = play.drawer->lines[0]->gameObject();
    state.ResumeTiming();

    play.scene.Destroy(line);
    play.scene.Frame(kFrame);

    state.PauseTiming();
    play.scene.Clear();
    state.ResumeTiming();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_DestroyThousandPointLine)->Unit(benchmark::kMillisecond)->Iterations(5);

// A level of 100 objects: four stick figures (11 objects each), ground, posts and 52 props with
// bodies held until the release, all in Rigidlists.
std::string HundredObjectLevel() {
  std::ostringstream o;
  o << R"({"format": 1, "root": {"name": "Level1", "components": [{"type": "Level", "players": ["m0", "m1", "m2", "m3"], "Rigidlists": [)";
  const int props = 52;
  for (int i = 0; i < props; ++i) o << (i ? ", " : "") << "\"p" << i << "\"";
  o << R"(]}], "children": [)";
  o << R"({"name": "Ground", "layer": "Ground", "position": [0, -8], "components": [{"type": "BoxCollider", "size": [11.25, 2]}, {"type": "SpriteRenderer", "shape": "Box", "size": [11.25, 2]}]})";
  o << R"(, {"name": "Wall", "layer": "NoDraw", "position": [0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 4]}]})";
  o << R"(, {"name": "Shelf", "layer": "Ground", "position": [0, 3], "components": [{"type": "BoxCollider", "size": [6, 0.3]}]})";
  for (int i = 0; i < 4; ++i)
    o << ", {\"name\": \"Man" << i << "\", \"id\": \"m" << i
      << "\", \"prefab\": \"prefabs/StickMan\", \"position\": [" << -4 + 2.5 * i << ", -6.05]}";
  for (int i = 0; i < props; ++i)
    o << ", {\"name\": \"Prop" << i << "\", \"id\": \"p" << i << "\", \"tag\": \"Rig\", \"position\": ["
      << -5 + 0.2 * i << ", " << 4 + (i % 4)
      << "], \"components\": [{\"type\": \"Body\", \"simulated\": false, \"mass\": 2}, "
      << "{\"type\": \"BoxCollider\", \"size\": [0.15, 0.15]}, {\"type\": \"SpriteRenderer\", \"sprite\": "
         "\"props/crate.svg\", \"size\": [0.15, 0.15]}]}";
  o << "]}}";
  return o.str();
}

void BM_LoadHundredObjectLevel(benchmark::State& state) {
  const std::string dir = TempDir();
  const fs::path root = fs::path(dir) / "assets";
  fs::create_directories(root / "Level");
  fs::copy(fs::path(INK_ASSETS_DIR) / "prefabs", root / "prefabs", fs::copy_options::recursive);
  fs::copy_file(fs::path(INK_ASSETS_DIR) / "project.json", root / "project.json");
  std::ofstream(root / "Level" / "Level1.json") << HundredObjectLevel();
  Assets::Main().SetRoot(root);

  PreferenceStore prefs(dir + "/prefs.db");
  PlayScene play(prefs);
  play.flow->LoadLevel();  // the template is read and cached once; each iteration copies it
  play.scene.Frame(kFrame);
  if (play.flow->comingSoonShown()) state.SkipWithError("the 100-object level did not load");
  size_t objects = 0;
  if (Level* level = play.flow->level.get())
    level->gameObject()->ForEachInTree([&](GameObject&) { ++objects; });
  state.counters["objects"] = double(objects);

  for (auto _ : state) {
    play.flow->PlayAgain();    // destroys the old copy, copies the template
    play.scene.Frame(kFrame);  // first frame: figures lock, bodies enter the world
  }
  play.scene.Clear();
  Assets::Main().SetRoot(INK_ASSETS_DIR);
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadHundredObjectLevel)->Unit(benchmark::kMillisecond);

}  // namespace
