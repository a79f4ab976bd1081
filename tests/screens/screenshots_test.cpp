// Every screen of the game drawn into PNG files on a 9:16 and a 9:19.5 screen, for a person to
// look at. INK_SCREENSHOTS=<folder> keeps them (tools/screenshots.sh sets it); otherwise they go
// to a temporary folder that is removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "flow/hint_controll.h"
#include "screens/star_table.h"
#include "screens_test_support.h"
#include "services/rate_panel.h"

namespace ink::testing {
namespace {

struct ScreenSize {
  int width, height;
};

class Screenshots : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    const char* keep = std::getenv("INK_SCREENSHOTS");
    folder_ = keep && *keep ? std::string(keep) : scratch_.str();
    std::filesystem::create_directories(folder_);
  }
  void Shot(MainGame& g, const std::string& name) {
    const std::string file = folder_ + "/" + std::to_string(GetParam().width) + "x" +
                             std::to_string(GetParam().height) + "_" + name + ".png";
    ASSERT_TRUE(g.game().SaveSnapshot(file)) << file;
    EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
  }

  ScreensAssets assets;
  TempDir scratch_;
  std::string folder_;
};

TEST_P(Screenshots, EveryScreen) {
  MainGame g(GetParam().width, GetParam().height);
  Shot(g, "01_home");
  ASSERT_TRUE(g.Tap(paths::kSettingsButton));
  ASSERT_TRUE(g.Tap(paths::kMusicToggle));
  g.Run(0.4);
  Shot(g, "02_settings");
  ASSERT_TRUE(g.Tap(paths::kSettingClose));

  // Level 2 with its hint shown, then half a stroke drawn.
  g.prefs().SetInt("Level", 2);
  StarTable::instance->SetStarCount(3);
  ASSERT_TRUE(g.Tap(paths::kPlay));
  ASSERT_TRUE(g.Tap(paths::kHintButton));
  g.Run(1.2);
  Shot(g, "03_hint");
  const std::vector<Vec2> stroke = ShieldStroke();
  Input& input = g.game().input();
  input.ScriptPressWorld(stroke.front());
  g.Frame();
  for (size_t i = 1; i < stroke.size() * 2 / 3; ++i) {
    input.ScriptMoveWorld(stroke[i]);
    g.Frame();
  }
  Shot(g, "04_drawing");
  for (size_t i = stroke.size() * 2 / 3; i < stroke.size(); ++i) {
    input.ScriptMoveWorld(stroke[i]);
    g.Frame();
  }
  input.ScriptReleaseWorld(stroke.back());
  g.Frame();
  g.Run(2.2);
  Shot(g, "05_countdown");
  while (!g.Shown(paths::kVictory) && g.now() < 60) g.Frame();
  g.Run(2.8);  // the box open, the shields in, confetti on its way down
  Shot(g, "06_victory");

  // The next level does not exist in this folder: the coming-soon notice.
  ASSERT_TRUE(g.Tap(paths::kNextButton));
  g.Frame();
  Shot(g, "07_coming_soon");

  // A missed stroke on level 2: the defeat popup.
  g.prefs().SetInt("Level", 2);
  ASSERT_TRUE(g.Tap(paths::kReplayButton));
  g.Stroke(MissStroke());
  while (!g.Shown(paths::kLost) && g.now() < 120) g.Frame();
  g.Run(0.5);
  Shot(g, "08_defeat");
  ASSERT_TRUE(g.Tap(paths::kRetryButton));

  g.prefs().SetInt("MaxLevel", 14);
  ASSERT_TRUE(g.Tap(paths::kLevelsButton));
  g.Run(0.3);
  Shot(g, "09_levels");
  ASSERT_TRUE(g.Tap(paths::kLevelClose));

  ASSERT_TRUE(g.Tap(paths::kStarCounter));
  g.Run(0.3);
  Shot(g, "10_store");
  ASSERT_TRUE(g.Tap(paths::kStoreClose));

  ASSERT_TRUE(g.Tap(paths::kPauseButton));
  Shot(g, "12_pause");
  ASSERT_TRUE(g.Tap(paths::kPauseResume));
  ASSERT_TRUE(g.Tap(paths::kSkipButton));
  Shot(g, "13_skip_question");
  ASSERT_TRUE(g.Tap(paths::kSkipNo));

  RatePanel::instance->CheckRate();
  RatePanel::instance->ClickBTN(4);
  g.Run(0.3);
  Shot(g, "11_rating");
}

INSTANTIATE_TEST_SUITE_P(Phones, Screenshots,
                         ::testing::Values(ScreenSize{1080, 1920}, ScreenSize{1080, 2340},
                                           ScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace ink::testing
