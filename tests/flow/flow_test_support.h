// Shared by the flow, drawing and actor tests: a temporary preference store, recording analytics,
// and recording stand-ins for the screens, hints, sound player and rating prompt.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "drawing/lines_drawer.h"
#include "flow/camera_controll.h"
#include "flow/datacontroll.h"
#include "flow/flow_hooks.h"
#include "flow/game_play_controll.h"
#include "flow/game_services.h"
#include "platform/assets/assets.h"
#include "platform/input/input.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene.h"
#include "platform/services/analytics_service.h"
#include "platform/ui/ui.h"
#include "support/temp_dir.h"

namespace ink::testing {

// One ordered list of everything the game told the outside world, as short strings.
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
  int Count(const std::string& s) const {
    int n = 0;
    for (auto& l : lines) n += l == s;
    return n;
  }
};

class RecordingAnalytics final : public AnalyticsService, public EventReporter {
 public:
  explicit RecordingAnalytics(Journal& j) : journal_(j) {}
  void LogEvent(std::string_view name, std::string_view param, int value) override {
    journal_.Add("analytics " + std::string(name) + " " + std::string(param) + "=" + std::to_string(value));
  }
  void ReportEvent(std::string_view name) override { journal_.Add("reporter " + std::string(name)); }

 private:
  Journal& journal_;
};

// Stands in for every screen-side receiver at once and writes what it was asked to the journal.
class ScreensProbe final : public Component,
                           public ResultScreens,
                           public PlayingScreen,
                           public HintScreen,
                           public SoundBoard,
                           public RatingCheck {
  INK_COMPONENT(ScreensProbe)

 public:
  Journal* journal = nullptr;
  std::string timeText, levelText, hintText;

  void Register() {
    FlowHooks& h = FlowHooks::Of(scene());
    h.results.Set(this);
    h.playing.Set(this);
    h.hints.Set(this);
    h.sound.Set(this);
    h.rating.Set(this);
  }
  void SetTimeText(const std::string& t) override {
    timeText = t;
    Add("time " + t);
  }
  void VictoryPanelActive(bool v) override { Add(std::string("victory ") + (v ? "true" : "false")); }
  void ActivateLostPanel() override { Add("lost"); }
  void ShowPlayingView() override { Add("playing view"); }
  void SetLevelText(const std::string& t) override {
    levelText = t;
    Add("title " + t);
  }
  void SetHintText(const std::string& t) override {
    hintText = t;
    Add("hint text " + t);
  }
  void ShowHint() override { Add("show hint"); }
  void ExitHint() override { Add("exit hint"); }
  void PlayRandomBGsound() override { Add("music"); }
  void PlaySound(std::string_view id) override { Add("sound " + std::string(id)); }
  void CheckRate() override { Add("check rate"); }

 private:
  void Add(std::string s) {
    if (journal) journal->Add(std::move(s));
  }
};

// A scene with a real preference store in a temporary folder, recording analytics and the probe.
struct FlowWorld {
  TempDir dir;
  Journal journal;
  std::unique_ptr<PreferenceStore> prefs = std::make_unique<PreferenceStore>(dir / "prefs.db");
  RecordingAnalytics analytics{journal};
  Scene scene;
  ScreensProbe* screens = nullptr;

  FlowWorld() {
    ServiceHub hub;
    hub.analytics = &analytics;
    hub.reporter = &analytics;
    scene.AddSystem<GameServices>(prefs.get(), hub);
    screens = scene.CreateObject("Screens")->AddComponent<ScreensProbe>();
    screens->journal = &journal;
    screens->Register();
  }
  // Runs frames of `dt` until `seconds` of game time have passed.
  void Run(double seconds, float dt = 1 / 60.f) {
    double end = scene.time().time + seconds - 1e-9;
    while (scene.time().time < end) scene.Frame(dt);
  }
};

// Writes one reflected field by name; for template data that a class keeps private.
template <class T>
class FieldSetter final : public FieldVisitor {
 public:
  FieldSetter(std::string_view name, T value) : name_(name), value_(value) {}
  void Visit(std::string_view n, bool& v) override { Set(n, v); }
  void Visit(std::string_view n, int& v) override { Set(n, v); }
  void Visit(std::string_view n, float& v) override { Set(n, v); }
  void Visit(std::string_view n, std::string& v) override { Set(n, v); }
  void Visit(std::string_view n, Vec2& v) override { Set(n, v); }
  void Visit(std::string_view n, Vec3& v) override { Set(n, v); }
  void Visit(std::string_view n, Color& v) override { Set(n, v); }
  void Visit(std::string_view, EnumSlot&) override {}
  void Visit(std::string_view n, RefSlot& v) override {
    if constexpr (std::is_pointer_v<T>) {
      if (n == name_) v.Set(value_);
    }
  }
  void Visit(std::string_view, ListSlot&) override {}
  void Visit(std::string_view, StructSlot&) override {}

 private:
  template <class V>
  void Set(std::string_view n, V& v) {
    if constexpr (std::is_assignable_v<V&, T> && !std::is_pointer_v<T>) {
      if (n == name_) v = value_;
    }
  }
  std::string_view name_;
  T value_;
};

// Points Assets::Main() at a throw-away root holding the game's prefabs and project settings and
// the fixture levels, so that "Level/Level<n>" finds the fixtures; restores the real root after.
class FixtureAssets {
 public:
  explicit FixtureAssets(const std::string& levelsFolder = INK_TEST_FIXTURES "/flow/Level") {
    namespace fs = std::filesystem;
    const fs::path real = INK_ASSETS_DIR;
    const fs::path root = dir_ / "assets";
    fs::create_directories(root);
    fs::copy(real / "prefabs", root / "prefabs", fs::copy_options::recursive);
    fs::copy_file(real / "project.json", root / "project.json");
    fs::copy(levelsFolder, root / "Level", fs::copy_options::recursive);
    Assets::Main().SetRoot(root);
  }
  ~FixtureAssets() { Assets::Main().SetRoot(INK_ASSETS_DIR); }
  // Writes (or replaces) a level file of the throw-away root.
  void WriteLevel(int number, const std::string& json) const {
    std::ofstream(dir_ / ("assets/Level/Level" + std::to_string(number) + ".json")) << json;
    Assets::Main().ClearCache();
  }
  // Writes (or replaces) the hint of a level: a hand path through `points`, the level's solution.
  void WriteHint(int number, const std::vector<Vec2>& points) const {
    std::filesystem::create_directories(dir_ / "assets/Hint");
    std::ofstream out(dir_ / ("assets/Hint/HintLevel" + std::to_string(number) + ".json"));
    out << R"({"format": 1, "root": {"name": "Hint", "components": [{"type": "HandPath", "points": [)";
    for (size_t i = 0; i < points.size(); ++i)
      out << (i ? ", " : "") << "[" << points[i].x << ", " << points[i].y << "]";
    out << "]}]}}";
    out.close();
    Assets::Main().ClearCache();
  }

 private:
  TempDir dir_;
};

// The whole play set-up the flow needs, as the main scene has it: physics, input, a 1080 x 1920
// screen with the fitted camera, the progress store, the play area with its controller, and the
// line drawer with the game's layer masks.
struct PlayWorld : FlowWorld {
  PhysicsWorld* physics = nullptr;
  Input* input = nullptr;
  Camera* camera = nullptr;
  Datacontroll* data = nullptr;
  GamePlayControll* flow = nullptr;
  GameObject* comingsoon = nullptr;
  LinesDrawer* drawer = nullptr;

  explicit PlayWorld(int maxLevel = 2) {
    physics = &PhysicsWorld::Install(scene);
    input = &scene.AddSystem<Input>();
    scene.AddSystem<RenderSystem>().SetScreenSize(1080, 1920);
    UI::Of(scene);

    GameObject* cam = scene.CreateObject("Main Camera");
    camera = cam->AddComponent<Camera>();
    cam->AddComponent<CameraControll>();
    data = scene.CreateObject("Data")->AddComponent<Datacontroll>();

    comingsoon = scene.CreateObject("ComingSoon");
    comingsoon->SetActive(false);
    {
      Scene::ConstructionScope scope(scene);  // fields first, as a template sets them
      GameObject* area = scene.CreateObject("GamePlay");
      flow = area->AddComponent<GamePlayControll>();
      flow->MaxLevel = maxLevel;
      SetComingSoon(*flow, comingsoon);

      GameObject* lines = scene.CreateObject("Lines");
      drawer = lines->AddComponent<LinesDrawer>();
      drawer->cantDrawOverLayer = int(Layers::GetMask({"NoDraw"}));
      drawer->Player = int(Layers::GetMask({"Character"}));
      SetField(*drawer, "CantDrawOverlayer", Layers::NameToLayer("Line"));
    }
    scene.Frame(kFrame);  // first frames: the camera fits, the drawer finds it
  }
  ~PlayWorld() { scene.Clear(); }

  static constexpr float kFrame = 1 / 60.f;
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame);
  }

  // Draws a stroke as a finger would: down on the first point, one point per frame, up one frame
  // after the last.
  void Stroke(const std::vector<Vec2>& points) {
    if (points.empty()) return;
    input->ScriptPressWorld(points.front());
    scene.Frame(kFrame);
    for (size_t i = 1; i < points.size(); ++i) {
      input->ScriptMoveWorld(points[i]);
      scene.Frame(kFrame);
    }
    input->ScriptReleaseWorld(points.back());
    scene.Frame(kFrame);
  }
  static std::vector<Vec2> Straight(Vec2 from, Vec2 to, int count) {
    std::vector<Vec2> out;
    for (int i = 0; i < count; ++i)
      out.push_back(Vec2::Lerp(from, to, count > 1 ? float(i) / float(count - 1) : 0.f));
    return out;
  }

  // Gives the drawer the layer masks the game's main scene gives it, read from that scene's file.
  void UseGameMasks() {
    Assets real(INK_ASSETS_DIR);
    LoadResult main = real.LoadTemplate("scenes/Main");
    if (!main) throw std::runtime_error("the main scene does not load");
    const LinesDrawer* game = main->root().GetComponentInChildren<LinesDrawer>(true);
    if (!game) throw std::runtime_error("the main scene has no LinesDrawer");
    drawer->cantDrawOverLayer = game->cantDrawOverLayer;
    drawer->Player = game->Player;
    drawer->solidLayers = game->solidLayers;
  }

  // Sets a reflected field that the class keeps private (template data), as a template would.
  template <class T>
  static void SetField(Component& c, std::string_view name, T value) {
    FieldSetter<T> setter(name, value);
    c.Reflect(setter);
  }
  static void SetComingSoon(GamePlayControll& flow, GameObject* object) {
    SetField(flow, "comingsoon", static_cast<Object*>(object));
  }
};

}  // namespace ink::testing
