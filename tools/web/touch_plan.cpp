// Prints where a finger has to go to play level 1 on a screen of a given size: the PLAY button,
// the level's hint stroke and the victory panel's NEXT button, in screen pixels from the top-left
// corner, as JSON. The browser
// test runs the same game, so the same layout holds there; it plays these points by touch.
// Usage: web_touch_plan WIDTH HEIGHT
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "app/game.h"
#include "flow/attempt.h"
#include "flow/game_play_controll.h"
#include "flow/hint_stroke.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "screens/home_panel.h"

using namespace ink;

namespace {

int Plan(int width, int height, const std::string& dataDir) {
  GameOptions options;
  options.screenWidth = width;
  options.screenHeight = height;
  options.dataDir = dataDir;
  Game game(std::move(options));
  {
    if (!game.Boot()) return 2;  // the reason is logged
    for (int i = 0; i < 3; ++i) game.Frame();
    GameObject* play = game.scene().Find("PlayBTN");
    Vec2 playAt;
    if (!play || !game.ScreenPositionOf(*play, playAt)) {
      std::cerr << "web_touch_plan: no PLAY button on the home screen\n";
      return 1;
    }
    game.Tap(*play);
    game.RunSeconds(1.0f);
    std::vector<Vec2> hint;
    Camera* camera = game.render().activeCamera(game.scene());
    if (!GamePlayControll::instance || !camera || !LoadHintStroke(1, hint) || hint.empty()) {
      std::cerr << "web_touch_plan: level 1 did not start after PLAY, or has no hint\n";
      return 1;
    }
    std::vector<Vec2> screenStroke;
    for (Vec2 p : hint) screenStroke.push_back(camera->WorldToScreen(p));
    // The verdict, and the panel that follows it.
    AttemptReport report = PlayAttempt(game.scene(), 1, hint);
    game.RunSeconds(3.0f);  // the panel's entrance
    GameObject* next = game.scene().Find("NextBTN");
    Vec2 nextAt;
    if (report.result != AttemptResult::Won || !next || !game.ScreenPositionOf(*next, nextAt)) {
      std::cerr << "web_touch_plan: level 1's hint did not win (" << AttemptResultText(report.result)
                << "), or the victory panel has no NEXT button\n";
      return 1;
    }
    std::printf("{\"screen\": [%d, %d], \"play\": [%.2f, %.2f], \"next\": [%.2f, %.2f], \"stroke\": [", width,
                height, playAt.x, playAt.y, nextAt.x, nextAt.y);
    for (size_t i = 0; i < screenStroke.size(); ++i)
      std::printf("%s[%.2f, %.2f]", i ? ", " : "", screenStroke[i].x, screenStroke[i].y);
    std::printf("]}\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc == 3 ? std::atoi(argv[1]) : 0, height = argc == 3 ? std::atoi(argv[2]) : 0;
  if (width < 64 || height < 64 || width > 8192 || height > 8192) {
    std::cerr << "usage: web_touch_plan WIDTH HEIGHT (pixels, 64..8192)\n";
    return 2;
  }
  // A new player: a data folder of its own, removed afterwards.
  char dir[] = "/tmp/inkshield-plan-XXXXXX";
  if (!mkdtemp(dir)) {
    std::cerr << "web_touch_plan: cannot make a temporary folder\n";
    return 2;
  }
  int rc = Plan(width, height, dir);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return rc;
}
