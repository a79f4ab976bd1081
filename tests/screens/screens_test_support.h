// Shared by the screens tests: the real main scene booted headless by ink::Game over a throw-away
// assets root (the fixture levels and their hints), scripted fake services, recorded audio, and
// presses on the scene's real buttons by their place on screen.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/assets/assets.h"
#include "platform/audio/recording_audio_backend.h"
#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/fakes/fake_services.h"
#include "support/temp_dir.h"

namespace ink::testing {

// Points Assets::Main() at a copy of the game's assets folder in which Level/ holds the fixture
// levels and Hint/ their hints; restores the real folder afterwards.
class ScreensAssets {
 public:
  explicit ScreensAssets(const std::string& levels = INK_TEST_FIXTURES "/flow/Level",
                         const std::string& hints = INK_TEST_FIXTURES "/screens/Hint") {
    namespace fs = std::filesystem;
    const fs::path real = INK_ASSETS_DIR;
    root_ = fs::path(dir_.path()) / "assets";
    fs::create_directories(root_);
    fs::copy(real / "prefabs", root_ / "prefabs", fs::copy_options::recursive);
    fs::copy(real / "scenes", root_ / "scenes", fs::copy_options::recursive);
    fs::copy_file(real / "project.json", root_ / "project.json");
    fs::copy(levels, root_ / "Level", fs::copy_options::recursive);
    fs::copy(hints, root_ / "Hint", fs::copy_options::recursive);
    Assets::Main().SetRoot(root_);
  }
  ~ScreensAssets() { Assets::Main().SetRoot(INK_ASSETS_DIR); }
  ScreensAssets(const ScreensAssets&) = delete;
  ScreensAssets& operator=(const ScreensAssets&) = delete;

  void WriteFile(const std::string& resource, const std::string& json) const {
    std::ofstream(root_ / (resource + ".json")) << json;
    Assets::Main().ClearCache();
  }
  void RemoveFile(const std::string& resource) const {
    std::filesystem::remove(root_ / (resource + ".json"));
    Assets::Main().ClearCache();
  }

 private:
  TempDir dir_;
  std::filesystem::path root_;
};

// The whole game as the window runs it, headless: main scene, fake services, recorded audio.
class MainGame {
 public:
  static constexpr float kFrame = Game::kFrameTime;

  explicit MainGame(int width = 1080, int height = 1920) : width_(width), height_(height) { Boot(); }
  ~MainGame() { game_.reset(); }

  // Ends this run and starts a new one on the same data folder (a restart of the app).
  void Restart() {
    game_.reset();
    fakes_ = std::make_unique<FakeServices>();
    Boot();
  }

  Game& game() { return *game_; }
  Scene& scene() { return game_->scene(); }
  PreferenceStore& prefs() { return game_->prefs(); }
  FakeServices& fakes() { return *fakes_; }
  RecordingAudioBackend& audio() { return *audio_; }

  // An object of the main scene by its path below the root "Main", e.g. "UIPanel/HomePanel".
  GameObject* Find(const std::string& path) const { return game_->scene().Find("Main/" + path); }
  // The same, reported as a test failure when it does not exist.
  GameObject* Get(const std::string& path) const {
    GameObject* o = Find(path);
    if (!o) ADD_FAILURE() << "no object Main/" << path;
    return o;
  }
  template <class T>
  T* Comp(const std::string& path) const {
    GameObject* o = Get(path);
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (o && !c) ADD_FAILURE() << "Main/" << path << " has no " << T::kTypeName;
    return c;
  }
  bool Shown(const std::string& path) const {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }

  // A finger press and release at the centre of the widget (two frames).
  bool Tap(const std::string& path) {
    GameObject* o = Get(path);
    return o && game_->Tap(*o);
  }
  // Press only, and release only, at the widget's centre (one frame each).
  void Press(const std::string& path) {
    Vec2 at;
    GameObject* o = Get(path);
    ASSERT_TRUE(o && game_->ScreenPositionOf(*o, at)) << path;
    game_->input().ScriptPress(at);
    Frame();
  }
  void Release() {
    game_->input().ScriptRelease();
    Frame();
  }

  void Frame() { game_->Frame(kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `seconds` more of game time have passed.
  void Run(double seconds) {
    const double end = scene().time().time + seconds - 1e-9;
    while (scene().time().time < end) Frame();
  }
  double now() { return scene().time().time; }

  // A finger stroke in world units: down on the first point, one point per frame, up one frame
  // after the last, as the player draws.
  void Stroke(const std::vector<Vec2>& points) {
    if (points.empty()) return;
    Input& input = game_->input();
    input.ScriptPressWorld(points.front());
    Frame();
    for (size_t i = 1; i < points.size(); ++i) {
      input.ScriptMoveWorld(points[i]);
      Frame();
    }
    input.ScriptReleaseWorld(points.back());
    Frame();
  }

 private:
  void Boot() {
    ServiceHub hub = fakes_->Hub();
    GameOptions options;
    options.dataDir = data_.path();
    options.services = &hub;
    options.screenWidth = width_;
    options.screenHeight = height_;
    auto audio = std::make_unique<RecordingAudioBackend>();
    audio_ = audio.get();
    options.audio = std::move(audio);
    game_ = std::make_unique<Game>(std::move(options));
    ASSERT_TRUE(game_->Boot()) << "the main scene did not boot";
    Frame();  // the first frame: first-frame hooks (music, frame rate, camera fit)
  }

  int width_, height_;
  TempDir data_;
  std::unique_ptr<FakeServices> fakes_ = std::make_unique<FakeServices>();
  RecordingAudioBackend* audio_ = nullptr;
  std::unique_ptr<Game> game_;
};

// Paths of the main scene's widgets the tests press and read.
namespace paths {
inline const std::string kHome = "UIPanel/HomePanel";
inline const std::string kPlay = "UIPanel/HomePanel/PlayBTN";
inline const std::string kSettingsButton = "UIPanel/HomePanel/SettingBTN";
inline const std::string kGamePanel = "UIPanel/GamePlayPanel";
inline const std::string kControls = "UIPanel/GamePlayPanel/Controls";
inline const std::string kLevelsButton = "UIPanel/GamePlayPanel/Controls/BottomBar/LevelsBTN";
inline const std::string kReplayButton = "UIPanel/GamePlayPanel/Controls/BottomBar/RePlayBTN";
inline const std::string kHintButton = "UIPanel/GamePlayPanel/Controls/BottomBar/HintBTN";
inline const std::string kSkipButton = "UIPanel/GamePlayPanel/Controls/BottomBar/NextLevelBTN";
inline const std::string kTitle = "UIPanel/GamePlayPanel/TopBar/TitleBanner/LevelText";
inline const std::string kInstruction = "UIPanel/GamePlayPanel/TopBar/HintText";
inline const std::string kStarTable = "UIPanel/StartTable";
inline const std::string kStarCounter = "UIPanel/StartTable/StarCounter";
inline const std::string kStarValue = "UIPanel/StartTable/StarCounter/Value";
inline const std::string kLevelPanel = "UIPanel/LevelPanel";
inline const std::string kLevelContent = "UIPanel/LevelPanel/Scroll/Content";
inline const std::string kLevelProgress = "UIPanel/LevelPanel/Progress/LevelText";
inline const std::string kLevelClose = "UIPanel/LevelPanel/CloseBTN";
inline const std::string kSetting = "UIPanel/Setting";
inline const std::string kMusicToggle = "UIPanel/Setting/Box/MusicRow/Toggle";
inline const std::string kSoundToggle = "UIPanel/Setting/Box/SoundRow/Toggle";
inline const std::string kRateGame = "UIPanel/Setting/Box/RateBTN";
inline const std::string kSettingClose = "UIPanel/Setting/Box/CloseBTN";
inline const std::string kStore = "UIPanel/StorePanel";
inline const std::string kAddStar = "UIPanel/StorePanel/Box/AddStarBTN";
inline const std::string kStoreClose = "UIPanel/StorePanel/Box/CloseBTN";
inline const std::string kRatePanel = "UIPanel/RatePanel";
inline const std::string kTimeText = "UICanvas/Countdown/TimeText";
inline const std::string kComingSoon = "UICanvas/ComingSoon";
inline const std::string kVictory = "UICanvas/VictoryPanel";
inline const std::string kVictoryBox = "UICanvas/VictoryPanel/SuccessTable";
inline const std::string kVictoryTick = "UICanvas/VictoryPanel/Tick";
inline const std::string kNextButton = "UICanvas/VictoryPanel/SuccessTable/NextBTN";
inline const std::string kLost = "UICanvas/LostPanel";
inline const std::string kLostBox = "UICanvas/LostPanel/Xpopup";
inline const std::string kRetryButton = "UICanvas/LostPanel/ResetBTN";
inline const std::string kPauseButton = "UIPanel/GamePlayPanel/TopBar/PauseBTN";
inline const std::string kPauseMenu = "UIPanel/PauseMenu";
inline const std::string kPauseResume = "UIPanel/PauseMenu/Box/ResumeBTN";
inline const std::string kPauseReplay = "UIPanel/PauseMenu/Box/ReplayBTN";
inline const std::string kPauseLevels = "UIPanel/PauseMenu/Box/LevelsBTN";
inline const std::string kPauseSettings = "UIPanel/PauseMenu/Box/SettingsBTN";
inline const std::string kPauseHome = "UIPanel/PauseMenu/Box/HomeBTN";
inline const std::string kSkipConfirm = "UIPanel/SkipConfirm";
inline const std::string kSkipPrice = "UIPanel/SkipConfirm/Box/Price";
inline const std::string kSkipYes = "UIPanel/SkipConfirm/Box/YesBTN";
inline const std::string kSkipNo = "UIPanel/SkipConfirm/Box/NoBTN";
inline const std::string kVictoryReplay = "UICanvas/VictoryPanel/SuccessTable/ReplayBTN";
inline const std::string kVictoryLevels = "UICanvas/VictoryPanel/SuccessTable/LevelsBTN";
inline const std::string kVictoryShields = "UICanvas/VictoryPanel/SuccessTable/Shields";
inline const std::string kLostHint = "UICanvas/LostPanel/HintBTN";
inline const std::string kLostSkip = "UICanvas/LostPanel/SkipBTN";
inline const std::string kHints = "Hints";
inline const std::string kPlayArea = "GamePlay";
}  // namespace paths

// The solution of the fixture level 2 (a line across its two posts) and a stroke that misses it.
inline std::vector<Vec2> Straight(Vec2 from, Vec2 to, int count) {
  std::vector<Vec2> out;
  for (int i = 0; i < count; ++i)
    out.push_back(Vec2::Lerp(from, to, count > 1 ? float(i) / float(count - 1) : 0.f));
  return out;
}
inline std::vector<Vec2> ShieldStroke() { return Straight({-1.9f, -1.3f}, {1.9f, -1.3f}, 39); }
inline std::vector<Vec2> MissStroke() { return Straight({-5.0f, 3.0f}, {-3.5f, 3.0f}, 16); }

}  // namespace ink::testing
