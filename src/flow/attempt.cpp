// Headless attempt: load, stroke, and game time until the verdict.
#include "flow/attempt.h"

#include <algorithm>
#include <cmath>

#include "drawing/lines_drawer.h"
#include "flow/game_play_controll.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace ink {

// Plays one level from load to verdict by running scene frames, with scripted pointer input in
// place of a finger. The two stroke builders return world-space points that PlayAttempt hands to
// the Input system, one per frame. It then keeps running frames until the flow controller holds a
// verdict, and copies the line, the release time and the shields from the flow and drawer
// singletons into the report. Times are game time counted from just before the load.
const char* AttemptResultText(AttemptResult result) {
  switch (result) {
    case AttemptResult::Won:
      return "won";
    case AttemptResult::Lost:
      return "lost";
    case AttemptResult::ComingSoon:
      return "coming soon";
    case AttemptResult::NotReleased:
      return "not released";
  }
  return "not released";
}

std::vector<Vec2> HarmlessStroke(const Camera& camera) {
  return HarmlessStroke(camera.viewMin(), camera.viewMax());
}

std::vector<Vec2> HarmlessStroke(Vec2 min, Vec2 max) {
  // World y grows upwards: a view from -10 to 10 puts the stroke at 10 - 20 * 0.2 = 6.
  const float y = max.y - (max.y - min.y) * 0.2f;
  const Vec2 from{min.x + 0.75f, y}, to{min.x + 2.25f, y};
  std::vector<Vec2> points;
  // Dividing by 15, one less than the point count, makes the last point land exactly on `to`;
  // neighbours are 0.1 apart.
  for (int i = 0; i < 16; ++i) points.push_back(Vec2::Lerp(from, to, float(i) / 15.0f));
  return points;
}

std::vector<Vec2> RandomStroke(const Camera& camera, Random& random, int frames) {
  const Vec2 min = camera.viewMin(), max = camera.viewMax();
  // Braces evaluate left to right, so x is drawn before y; reordering any draw here changes the
  // stroke a given seed produces.
  Vec2 p{random.Range(min.x, max.x), random.Range(min.y, max.y)};
  float heading = random.Range(0.0f, 2 * kPi);
  std::vector<Vec2> points;
  for (int i = 0; i < frames; ++i) {
    points.push_back(p);
    heading += random.Value() < 0.1f ? random.Range(-kPi, kPi) : random.Range(-0.4f, 0.4f);
    const float step = random.Range(0.02f, 0.25f);
    Vec2 next = p + Vec2{std::cos(heading), std::sin(heading)} * step;
    if (next.x < min.x || next.x > max.x || next.y < min.y || next.y > max.y) {
      heading += kPi;  // turn back at the edge of the view
      next = Vec2{std::clamp(next.x, min.x, max.x), std::clamp(next.y, min.y, max.y)};
    }
    p = next;
  }
  return points;
}

AttemptReport PlayAttempt(Scene& scene, int level, const std::vector<Vec2>& stroke,
                          const AttemptOptions& options) {
  AttemptReport report;
  GamePlayControll* flow = GamePlayControll::instance;
  Input* input = scene.GetSystem<Input>();
  // The controller is one static instance for the whole process, so it may belong to another scene
  // than the one passed in.
  if (!flow || &flow->scene() != &scene)
    report.error = "the scene has no level flow controller";
  else if (!input)
    report.error = "the scene has no input";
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
    // Only the first frame that sees the release sets this, so it is exact to one frame.
    if (report.releasedAt < 0 && flow->released()) report.releasedAt = elapsed();
  };
  auto judged = [&] { return flow->verdict() != GamePlayControll::Verdict::None; };

  // Loading clears the verdict, so judged() cannot see the one left by an earlier attempt.
  flow->PlayLevel(level);
  frame();  // the copy's first frame
  if (flow->comingSoonShown()) {
    report.result = AttemptResult::ComingSoon;
    return report;
  }

  for (size_t i = 0; i < stroke.size() && !judged(); ++i) {
    if (i == 0)
      input->ScriptPressWorld(stroke[0]);
    else
      input->ScriptMoveWorld(stroke[i]);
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
      // Walks up to the root, putting each parent in front: "c", then "b/c", then "a/b/c".
      for (const GameObject* p = stop->parent(); p; p = p->parent())
        report.stoppedBy = p->name() + "/" + report.stoppedBy;
    }
  }

  // The countdown gives its verdict five seconds after the release; a second more is slack.
  while (!judged()) {
    // The limit runs from the load, so drawing time counts: at 60 frames a second, 10 seconds is
    // 600 frames.
    if (!flow->released() && elapsed() >= options.releaseTimeout) {
      report.result = AttemptResult::NotReleased;
      return report;
    }
    // The countdown waits one second, then shows 3, 2, 1 and 0 for a second each. On this exit the
    // result keeps its default, so callers must look at `error` first.
    if (flow->released() && elapsed() - report.releasedAt > 6.0) {
      report.error = "released but no verdict after six seconds";
      Log::Error("flow", "level ", level, ": ", report.error);
      return report;
    }
    frame();
  }
  report.judgedAt = elapsed();
  report.result =
      flow->verdict() == GamePlayControll::Verdict::Won ? AttemptResult::Won : AttemptResult::Lost;
  report.shields = flow->shields();
  return report;
}

}  // namespace ink
