// The window's frame loop under SDL's dummy video driver.
#include "app/window/game_window.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/scene/scene.h"

namespace ink {
namespace {

// Runs the real window loop to its frame limit and checks what it wrote to standard output, with
// the statistics option on and then off.
TEST(GameWindow, FpsLogPrintsOneLineOfFrameStatisticsPerSecond) {
  Scene scene;
  scene.time().targetFrameRate = 120;
  GameWindowOptions options;
  options.fpsLog = true;
  options.maxFrames = 150;  // a little over a second at the target
  testing::internal::CaptureStdout();
  int status = RunGameWindow(scene, options);
  // Capture ends before the status is asserted, so a failed run still gives standard output back.
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, 0);
  std::smatch m;
  // Only the target is a fixed number; measured figures vary by machine, so the pattern checks
  // their layout.
  ASSERT_TRUE(std::regex_search(
      out, m,
      std::regex(R"(fps [0-9.]+ \(target 120\) \| frame ms mean [0-9.]+ min [0-9.]+ max [0-9.]+ \| )"
                 R"(missed [0-9]+ \| work ms mean [0-9.]+ max [0-9.]+ \(draw [0-9.]+, present [0-9.]+\))")))
      << out;
}

TEST(GameWindow, WithoutFpsLogPrintsNothing) {
  Scene scene;
  GameWindowOptions options;
  options.maxFrames = 3;
  testing::internal::CaptureStdout();
  ASSERT_EQ(RunGameWindow(scene, options), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace ink
