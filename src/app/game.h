// Game: boots the main scene with its services and backends and advances it frame by frame. The
// window, every command-line tool and the whole-game tests run the same Game; headless runs use a
// virtual clock, an offscreen target, recorded audio and a scripted pointer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/core/math.h"

namespace ink {

class AudioBackend;
class GameObject;
class Input;
class MainQueue;
class PreferenceStore;
class RenderSystem;
class Scene;
struct ServiceHub;

struct GameOptions {
  std::string dataDir;     // preferences, outbox, crash reports; "" = the user's data folder
  uint64_t seed = 1;       // the scene's random generator
  int screenWidth = 1080;  // headless screen in pixels (portrait)
  int screenHeight = 1920;
  std::string scene = "scenes/Main";
  std::string remoteConfigUrl;          // "" = the address in assets/project.json, if any
  ServiceHub* services = nullptr;       // test fakes; null = the local desktop services
  std::unique_ptr<AudioBackend> audio;  // null = a recording backend (nothing audible)
  bool offscreen = true;                // keep an offscreen target so snapshots can be taken
};

// The number of levels, as the scene's flow controller sets it (`MaxLevel`); 0 when the scene
// cannot be read. The one place the game's level count is written down is that field.
int ConfiguredLevelCount(const std::string& scene = "scenes/Main");

class Game {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  explicit Game(GameOptions options = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Instantiates the scene template. False, with the reason logged, when it is missing or broken.
  bool Boot();
  bool booted() const { return root_ != nullptr; }

  // One frame of `dt` game seconds on the virtual clock.
  void Frame(float dt = kFrameTime);
  void RunSeconds(float seconds, float dt = kFrameTime);

  // A press and, one frame later, a release at the centre of a widget (or any object: its world
  // position through the camera), as a finger would. False when it has no place on screen.
  bool Tap(GameObject& target);
  // The screen position of a widget's centre, or of an object's world position.
  bool ScreenPositionOf(GameObject& target, Vec2& screen);

  // Renders the current state into the offscreen target and writes it as PNG.
  bool SaveSnapshot(const std::string& pngPath);

  Scene& scene();
  Input& input();
  RenderSystem& render();
  PreferenceStore& prefs();
  MainQueue& mainQueue();
  const ServiceHub& services() const;
  GameObject* root() const { return root_; }
  const GameOptions& options() const { return options_; }

 private:
  struct Impl;
  GameOptions options_;
  std::unique_ptr<Impl> impl_;
  GameObject* root_ = nullptr;
};

}  // namespace ink
