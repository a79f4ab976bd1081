// Cost of making copies of a 200-object template (a large level), of cloning a live tree of the
// same size, and of loading and validating the file itself.
#include "platform/assets/instantiate.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/assets/assets.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

using namespace ink;

namespace {

// Stands in for a body with its settings: numbers, a shape and a reference to its group.
class BenchBody : public Component {
  INK_COMPONENT(BenchBody)
 public:
  float mass = 1, drag = 0, gravityScale = 1;
  bool simulated = true;
  std::string sprite;
  Vec2 size{1, 1};
  std::vector<Vec2> points;
  Ref<GameObject> group;
  // The names passed here are the keys LevelText writes for this component, so a field renamed on
  // one side only would no longer match the other.
  void Reflect(FieldVisitor& v) override {
    v.Field("mass", mass);
    v.Field("drag", drag);
    v.Field("gravityScale", gravityScale);
    v.Field("simulated", simulated);
    v.Field("sprite", sprite);
    v.Field("size", size);
    v.Field("points", points);
    v.Field("group", group);
  }
};

// Stands in for a level script holding the bodies it releases.
class BenchGroup : public Component {
  INK_COMPONENT(BenchGroup)
 public:
  int number = 0;
  // These references point down to the bodies while each body's group points back up, so a copy
  // has links to carry over in both directions.
  std::vector<Ref<BenchBody>> bodies;
  void Reflect(FieldVisitor& v) override {
    v.Field("number", number);
    v.Field("bodies", bodies);
  }
};

// LevelText names both components by these class names in its "type" entries.
INK_REGISTER_COMPONENT(BenchBody);
INK_REGISTER_COMPONENT(BenchGroup);

constexpr int kObjects = 200;

// A root, then groups of one group node and up to 19 bodies until there are 200 objects.
std::string LevelText() {
  std::ostringstream o;
  o << R"({"format": 1, "root": {"name": "Level", "children": [)";
  // Starts at 1 because the root counts as an object. A full group adds 20, so nine groups bring
  // the total to 181; the tenth adds its node and 18 bodies, and the inner loop stops at exactly
  // 200.
  int made = 1;
  for (int g = 0; made < kObjects; ++g) {
    if (g) o << ",";
    ++made;
    // The group's reference list comes before its children in the text, so one pass fills two
    // streams that are joined afterwards.
    std::ostringstream bodies, refs;
    for (int b = 0; b < 19 && made < kObjects; ++b, ++made) {
      std::string id = "b";
      id += std::to_string(g);
      id += '_';
      id += std::to_string(b);
      if (b) {
        bodies << ",";
        refs << ",";
      }
      refs << '"' << id << '"';
      bodies << R"({"name": "Body", "id": ")" << id << R"(", "position": [)" << b * 0.5 << ", " << g << R"(],
        "rotation": )"
             << b * 7 << R"(, "components": [{"type": "BenchBody", "mass": 2, "drag": 0.5,
        "sprite": "sprites/box", "size": [0.5, 0.25], "points": [[0, 0], [1, 0], [1, 1]], "group": "g)"
             << g << R"("}]})";
    }
    o << R"({"name": "Group", "id": "g)" << g << R"(", "components": [{"type": "BenchGroup", "number": )" << g
      << R"(, "bodies": [)" << refs.str() << R"(]}], "children": [)" << bodies.str() << "]}";
  }
  o << "]}}";
  return o.str();
}

struct Fixture {
  Fixture() {
    std::string dir = (std::filesystem::temp_directory_path() / "ink_bench_XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so dir has to be a writable string.
    root = mkdtemp(dir.data());
    std::filesystem::create_directories(root / "Level");
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before anything loads it.
    std::ofstream(root / "Level" / "Big.json") << LevelText();
    assets.SetRoot(root);
  }
  ~Fixture() { std::filesystem::remove_all(root); }
  std::filesystem::path root;
  Assets assets;
};

// Built on the first call and kept until the program exits, so the benchmarks share one directory
// and one Assets cache.
Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_InstantiateTemplate200(benchmark::State& state) {
  LoadResult t = Shared().assets.LoadTemplate("Level/Big");
  // The count is checked too, since the items figure below assumes 200 objects per copy.
  if (!t || t->objectCount() != kObjects) {
    state.SkipWithError("template did not load");
    return;
  }
  Scene scene;
  GameObject* area = scene.CreateObject("PlayArea");
  for (auto _ : state) {
    GameObject* copy = Instantiate(*t, scene, area);
    benchmark::DoNotOptimize(copy);
    // Removing the copy stays off the clock. Doing it in every iteration, with a frame after it,
    // keeps copies from piling up in the scene.
    state.PauseTiming();
    scene.Destroy(copy);
    scene.Frame(0.02f);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["objects"] = double(t->objectCount());
}
BENCHMARK(BM_InstantiateTemplate200)->Unit(benchmark::kMicrosecond);

void BM_CloneLive200(benchmark::State& state) {
  LoadResult t = Shared().assets.LoadTemplate("Level/Big");
  if (!t) {
    state.SkipWithError("template did not load");
    return;
  }
  Scene scene;
  // Stays alive for the whole run as the source of every clone, so the untimed frames below update
  // it as well.
  GameObject* original = Instantiate(*t, scene, nullptr);
  for (auto _ : state) {
    GameObject* copy = Instantiate(*original, nullptr);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    scene.Destroy(copy);
    scene.Frame(0.02f);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CloneLive200)->Unit(benchmark::kMicrosecond);

void BM_LoadAndValidate200(benchmark::State& state) {
  Assets& assets = Shared().assets;
  for (auto _ : state) {
    // Without this, later iterations would get the cached template instead of reading and
    // validating the file. The clearing itself is inside the timed part.
    assets.ClearCache();
    LoadResult t = assets.LoadTemplate("Level/Big");
    if (!t) {
      state.SkipWithError("template did not load");
      return;
    }
    benchmark::DoNotOptimize(t.value.get());
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_LoadAndValidate200)->Unit(benchmark::kMicrosecond);

}  // namespace
