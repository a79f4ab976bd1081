// Headless attempt: load, stroke, and game time until the verdict.
#include "flow/attempt.h"

#include "drawing/lines_drawer.h"
#include "flow/game_play_controll.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace ink {

const char* AttemptResultText(AttemptResult result) {
  switch (result) {
    case AttemptResult::Won: return "won";
    case AttemptResult::Lost: return "lost";
    case AttemptResult::ComingSoon: return "coming soon";
    case AttemptResult::NotReleased: return "not released";
  }
  return "not released";
}

std::vector<Vec2> HarmlessStroke(const Camera& camera) { return HarmlessStroke(camera.viewMin(), camera.viewMax()); }

std::vector<Vec2> HarmlessStroke(Vec2 min, Vec2 max) {
  const float y = max.y - (max.y - min.y) * 0.2f;
  const Vec2 from{min.x + 0.75f, y}, to{min.x + 2.25f, y};
  std::vector<Vec2> points;
  for (int i = 0; i < 16; ++i) points.push_back(Vec2::Lerp(from, to, float(i) / 15.0f));
  return points;
}

AttemptReport PlayAttempt(Scene& scene, int level, const std::vector<Vec2>& stroke, const AttemptOptions& options) {
  AttemptReport report;
  GamePlayControll* flow = GamePlayControll::instance;
  Input* input = scene.GetSystem<Input>();
  if (!flow || &flow->scene() != &scene) report.error = "the scene has no level flow controller";
  else if (!input) report.error = "the scene has no input";
  if (!report.error.empty()) {
    Log::Error("flow", "cannot play an attempt: ", report.error);
    return report;
  }

  const double start = scene.time().time;
  auto elapsed = [&] { return scene.time().time - start; };
  auto frame = [&] {
    scene.Frame(options.frameTime);
    ++report.frames;
    if (options.afterFrame) options.afterFrame(scene);
    if (report.releasedAt < 0 && flow->released()) report.releasedAt = elapsed();
  };
  auto judged = [&] { return flow->verdict() != GamePlayControll::Verdict::None; };

  flow->PlayLevel(level);
  frame();  // the copy's first frame
  if (flow->comingSoonShown()) {
    report.result = AttemptResult::ComingSoon;
    return report;
  }

  for (size_t i = 0; i < stroke.size() && !judged(); ++i) {
    if (i == 0) input->ScriptPressWorld(stroke[0]);
    else input->ScriptMoveWorld(stroke[i]);
    frame();
  }
  if (!stroke.empty() && !judged()) {
    input->ScriptReleaseWorld(stroke.back());
    frame();
  }
  if (LinesDrawer* drawer = LinesDrawer::instance; drawer && drawer->drawn()) {
    for (const Ref<Line>& line : drawer->lines)
      if (line && line->pointsCount > 1) report.linePoints = line->pointsCount;
    if (const GameObject* stop = drawer->stoppedBy()) {
      report.stoppedBy = stop->name();
      for (const GameObject* p = stop->parent(); p; p = p->parent()) report.stoppedBy = p->name() + "/" + report.stoppedBy;
    }
  }

  // The countdown gives its verdict five seconds after the release; a second more is slack.
  while (!judged()) {
    if (!flow->released() && elapsed() >= options.releaseTimeout) {
      report.result = AttemptResult::NotReleased;
      return report;
    }
    if (flow->released() && elapsed() - report.releasedAt > 6.0) {
      report.error = "released but no verdict after six seconds";
      Log::Error("flow", "level ", level, ": ", report.error);
      return report;
    }
    frame();
  }
  report.judgedAt = elapsed();
  report.result = flow->verdict() == GamePlayControll::Verdict::Won ? AttemptResult::Won : AttemptResult::Lost;
  report.shields = flow->shields();
  return report;
}

}  // namespace ink
