// Shared by the flow, drawing and actor tests: a temporary preference store, recording analytics,
// and recording stand-ins for the screens, hints, sound player and rating prompt.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flow/flow_hooks.h"
#include "flow/game_services.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene.h"
#include "platform/services/analytics_service.h"

namespace ink::testing {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "inkflow-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

 private:
  std::string path_;
};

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
  void SetTimeText(const std::string& t) override { timeText = t; Add("time " + t); }
  void VictoryPanelActive(bool v) override { Add(std::string("victory ") + (v ? "true" : "false")); }
  void ActivateLostPanel() override { Add("lost"); }
  void ShowPlayingView() override { Add("playing view"); }
  void SetLevelText(const std::string& t) override { levelText = t; Add("title " + t); }
  void SetHintText(const std::string& t) override { hintText = t; Add("hint text " + t); }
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

}  // namespace ink::testing
