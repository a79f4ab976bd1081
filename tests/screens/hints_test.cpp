// Hints: copies shown by the hint control and removed by a stroke or a load, the hand that traces
// the stored path with its trail, and the solution stroke read from the same template.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>

#include "app/game.h"
#include "flow/attempt.h"
#include "flow/hand_cursor.h"
#include "flow/hand_path.h"
#include "flow/hint_controll.h"
#include "flow/hint_stroke.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_system.h"
#include "screens/star_table.h"
#include "screens_test_support.h"

namespace ink::testing {
namespace {

class HintsTest : public ::testing::Test {
 protected:
  void Start(int level, int stars = 0) {
    g.prefs().SetInt("Level", level);
    StarTable::instance->SetStarCount(stars);
    ASSERT_TRUE(g.Tap(paths::kPlay));
  }
  int Hints() { return HintControll::instance->shownCount(); }
  GameObject* HintCopy(size_t i = 0) { return g.Get(paths::kHints)->child(i); }

  ScreensAssets assets;
  MainGame g;
};

TEST_F(HintsTest, TwoPressesShowTwoCopiesAndAStrokeRemovesBoth) {
  Start(2, 2);
  ASSERT_TRUE(g.Tap(paths::kHintButton));
  ASSERT_TRUE(g.Tap(paths::kHintButton));
  EXPECT_EQ(Hints(), 2);
  EXPECT_EQ(HintCopy(0)->name(), "HintLevel2");
  g.game().input().ScriptPressWorld({-4, 3});  // a press on the play area starts a stroke
  g.Frame();
  EXPECT_EQ(Hints(), 0);
  g.Release();
  EXPECT_EQ(g.Get(paths::kHints)->childCount(), 0u);
}

TEST_F(HintsTest, APressOnAControlRemovesNoHint) {
  Start(2, 2);
  ASSERT_TRUE(g.Tap(paths::kHintButton));
  ASSERT_TRUE(g.Tap(paths::kLevelsButton));
  ASSERT_TRUE(g.Tap(paths::kLevelClose));
  EXPECT_EQ(Hints(), 1);
}

TEST_F(HintsTest, ReplayRemovesTheHint) {
  Start(2, 1);
  ASSERT_TRUE(g.Tap(paths::kHintButton));
  ASSERT_EQ(Hints(), 1);
  ASSERT_TRUE(g.Tap(paths::kReplayButton));
  EXPECT_EQ(Hints(), 0);
}

TEST_F(HintsTest, ALevelWithoutAUsableHintShowsNothing) {
  struct Case {
    const char* what;
    std::string file;  // "" removes the file
    const char* logged;
  };
  for (const Case& c : {Case{"missing", "", "level 2 has no hint (Hint/HintLevel2): nothing shown"},
                        Case{"broken", "{\"format\": 1, \"root\": {\"name\": 5}}",
                             "hint template Hint/HintLevel2 is broken: nothing shown"}}) {
    SCOPED_TRACE(c.what);
    if (c.file.empty())
      assets.RemoveFile("Hint/HintLevel2");
    else
      assets.WriteFile("Hint/HintLevel2", c.file);
    Start(2, 0);
    LogCapture log;
    HintControll::instance->ShowHint();
    g.Frame();
    EXPECT_EQ(Hints(), 0);
    EXPECT_TRUE(log.Contains(c.logged));
  }
}

TEST_F(HintsTest, TheHandWaitsTracesItsPathWithATrailThenClearsItAndGoesAgain) {
  Start(2);
  HintControll::instance->ShowHint();
  GameObject* copy = HintCopy();
  HandPath* path = copy->GetComponentInChildren<HandPath>();
  HandCursor* hand = copy->GetComponentInChildren<HandCursor>();
  ASSERT_TRUE(path && hand && hand->trail());
  const Vec2 first = path->points.front(), last = path->points.back();
  auto handAt = [&] { return hand->transform().position().xy(); };
  EXPECT_EQ(handAt(), first);

  // The resting hand leaves no trail.
  g.Run(path->startDelay - 0.05);
  EXPECT_EQ(handAt(), first);
  EXPECT_EQ(hand->trail()->positionCount(), 0);

  // Tracing: one trail point every 0.05 s, every one on the path, moving on towards the end.
  while (!path->tracing()) g.Frame();
  const double traceStart = g.now();
  float lastX = first.x;
  while (path->tracing()) {
    const Vec2 p = handAt();
    EXPECT_NEAR(p.y, first.y, 1e-4);
    EXPECT_GE(p.x, lastX - 1e-5);
    lastX = p.x;
    g.Frame();
  }
  EXPECT_NEAR(g.now() - traceStart, path->duration, 2.0 / 60);
  EXPECT_EQ(handAt(), last);
  const int expected = int(path->duration / HandCursor::kTrailStep);
  EXPECT_NEAR(hand->trail()->positionCount(), expected, 2);
  for (int i = 0; i < hand->trail()->positionCount(); ++i) {
    const Vec3 q = hand->trail()->GetPosition(i);
    EXPECT_NEAR(q.y, first.y, 1e-4);
    EXPECT_TRUE(q.x >= first.x - 1e-4 && q.x <= last.x + 1e-4) << q.x;
  }

  // The finished trace stands for `hold`, then clears; the next round starts from the first point.
  g.Run(path->hold + 0.05);
  EXPECT_EQ(hand->trail()->positionCount(), 0);
  EXPECT_FALSE(hand->drawing());
  EXPECT_FALSE(hand->trailRunning());
  g.Run(path->pause + 0.05);
  EXPECT_EQ(handAt(), first);
  while (!path->tracing()) g.Frame();
  EXPECT_TRUE(hand->drawing());
}

TEST_F(HintsTest, TwoStartDrawsInARowLeaveOneTrailThatStartsAfresh) {
  Start(2);
  HintControll::instance->ShowHint();
  HandCursor* hand = HintCopy()->GetComponentInChildren<HandCursor>();
  // Take the hand away from its template animation so that only these calls drive the trail.
  HintCopy()->GetComponentInChildren<HandPath>()->SetEnabled(false);
  hand->gameObject()->GetComponent<HandPath>()->StopAllRoutines();
  hand->EndDraw();

  hand->StartDraw();
  g.Run(0.2);
  EXPECT_GE(hand->trail()->positionCount(), 4);
  hand->StartDraw();
  EXPECT_EQ(hand->trail()->positionCount(), 1);  // the new trail's first point
  g.Run(0.1);
  // One routine: one point per step. Two would add two.
  EXPECT_EQ(hand->trail()->positionCount(), 3);
  hand->EndDraw();
  EXPECT_EQ(hand->trail()->positionCount(), 0);
  g.Run(0.1);
  EXPECT_EQ(hand->trail()->positionCount(), 0);
}

TEST_F(HintsTest, TheHintStrokeIsWhatTheHandTraces) {
  std::vector<Vec2> stroke;
  ASSERT_TRUE(LoadHintStroke(2, stroke));
  ASSERT_EQ(stroke.size(), 39u);  // 3.8 units in steps of 0.1
  EXPECT_EQ(stroke.front(), Vec2(-1.9f, -1.3f));
  EXPECT_EQ(stroke.back(), Vec2(1.9f, -1.3f));
  for (size_t i = 1; i < stroke.size(); ++i)
    EXPECT_NEAR(Vec2::Distance(stroke[i - 1], stroke[i]), 0.1f, 1e-4);
}

TEST_F(HintsTest, StrokesCannotBeReadFromHintsThatHoldNone) {
  struct Case {
    const char* what;
    std::string file;
  };
  const std::string handOnly =
      R"({"format": 1, "root": {"name": "H", "components": [{"type": "HandCursor"}]}})";
  const std::string onePoint =
      R"({"format": 1, "root": {"name": "H", "components": [{"type": "HandPath", "points": [[0, 0]]}]}})";
  for (const Case& c : {Case{"missing", ""}, Case{"broken", "{ nope"}, Case{"no hand path", handOnly},
                        Case{"one point", onePoint}}) {
    SCOPED_TRACE(c.what);
    if (c.file.empty())
      assets.RemoveFile("Hint/HintLevel1");
    else
      assets.WriteFile("Hint/HintLevel1", c.file);
    std::vector<Vec2> stroke{{1, 1}};
    EXPECT_FALSE(LoadHintStroke(1, stroke));
    EXPECT_TRUE(stroke.empty());
  }
}

TEST(HandPathSample, KeepsEveryCornerAndNeverStepsShorterThanAsked) {
  struct Case {
    std::vector<Vec2> polyline;
    size_t count;
  };
  for (const Case& c : {Case{{{0, 0}, {1, 0}}, 11}, Case{{{0, 0}, {1, 0}, {1, 0.35f}}, 14},
                        Case{{{0, 0}, {0.05f, 0}}, 2}, Case{{{2, 2}}, 1}}) {
    std::vector<Vec2> s = HandPath::Sample(c.polyline, 0.1f);
    ASSERT_EQ(s.size(), c.count);
    EXPECT_EQ(s.front(), c.polyline.front());
    EXPECT_EQ(s.back(), c.polyline.back());
    for (const Vec2& corner : c.polyline) EXPECT_NE(std::find(s.begin(), s.end(), corner), s.end());
    for (size_t i = 1; i + 1 < s.size(); ++i) EXPECT_GE(Vec2::Distance(s[i - 1], s[i]), 0.1f - 1e-5);
  }
}

TEST(HintStroke, WinsTheFixtureLevelWhereAHarmlessStrokeLosesIt) {
  ScreensAssets assets;
  // Each attempt in a fresh run (one at a time: the managers are singletons), as a verdict leaves
  // its popup over the play area.
  for (bool hint : {true, false}) {
    MainGame run;
    ASSERT_TRUE(run.Tap(paths::kPlay));  // the user interface in its playing state
    std::vector<Vec2> stroke;
    if (hint) {
      ASSERT_TRUE(LoadHintStroke(2, stroke));
    } else {
      Camera* camera = run.game().render().activeCamera(run.scene());
      ASSERT_NE(camera, nullptr);
      stroke = HarmlessStroke(*camera);
    }
    AttemptReport report = PlayAttempt(run.scene(), 2, stroke);
    EXPECT_EQ(report.result, hint ? AttemptResult::Won : AttemptResult::Lost) << (hint ? "hint" : "harmless");
    EXPECT_GT(report.linePoints, 1);  // drawn, not blocked by a widget
  }
}

// Against the game's own assets: every level template has a hint whose stroke can be read.
TEST(ShippedHints, EveryLevelTemplateHasAHintWithAStroke) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(fs::equivalent(Assets::Main().root(), fs::path(INK_ASSETS_DIR)));
  const std::regex levelFile("Level([0-9]+)\\.json");
  const fs::path levels = fs::path(INK_ASSETS_DIR) / "Level";
  int checked = 0;
  // The scene's level count is the only place it is written: every template lies within it.
  const int levelCount = ConfiguredLevelCount();
  EXPECT_GT(levelCount, 0);
  if (fs::exists(levels)) {
    for (const auto& entry : fs::directory_iterator(levels)) {
      std::smatch m;
      const std::string name = entry.path().filename().string();
      if (!std::regex_match(name, m, levelFile)) continue;
      EXPECT_LE(std::stoi(m[1]), levelCount) << name << " lies beyond the scene's MaxLevel";
      std::vector<Vec2> stroke;
      EXPECT_TRUE(LoadHintStroke(std::stoi(m[1]), stroke)) << name;
      EXPECT_GE(stroke.size(), 2u) << name;
      ++checked;
    }
  }
  const fs::path hints = fs::path(INK_ASSETS_DIR) / "Hint";
  if (fs::exists(hints)) {
    for (const auto& entry : fs::directory_iterator(hints))
      EXPECT_TRUE(Assets::Main().LoadTemplate("Hint/" + entry.path().stem().string())) << entry.path();
  }
  RecordProperty("levels", checked);
}

}  // namespace
}  // namespace ink::testing
