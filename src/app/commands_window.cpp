// `inkshield` with no command: the game in a window.
#include <iostream>

#include "app/commands.h"
#include "app/game.h"
#include "app/window/demo_scene.h"
#include "app/window/game_window.h"
#include "platform/assets/assets.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace ink {

namespace {
constexpr const char* kPausedNotice = "Main/UIPanel/PausedNotice";
}  // namespace

int RunWindow(const CommonOptions& common, const std::string& size, bool fpsLog) {
  GameWindowOptions window;
  window.fpsLog = fpsLog;
  if (!ParseWindowSize(size, window.width, window.height)) {
    std::cerr << "inkshield: --size wants WxH between 64 and 8192, e.g. 540x960; got '" << size << "'\n";
    return 2;
  }
  GameOptions options;
  options.dataDir = common.dataDir;
  options.seed = common.seed;
  options.remoteConfigUrl = common.remoteConfigUrl;
  options.audio = std::make_unique<SdlAudioBackend>();
  options.offscreen = false;
  options.screenWidth = window.width;
  options.screenHeight = window.height;
  if (!Assets::Main().Exists(options.scene)) {
    Log::Warning("app", "no main scene yet; showing the demo scene");
    return RunDemoWindow(window);
  }
  // On the heap: in the browser RunGameWindow does not return, and the game outlives this frame.
  auto game = std::make_unique<Game>(std::move(options));
  if (!game->Boot()) {
    std::cerr << "inkshield: the main scene could not be loaded (see the log above)\n";
    return 2;
  }
  // The notice that says why nothing moves while the window is in the background.
  window.onPauseChanged = [](Scene& scene, bool paused) {
    if (GameObject* notice = scene.Find(kPausedNotice)) notice->SetActive(paused);
  };
  return RunGameWindow(game->scene(), window);
}

}  // namespace ink
