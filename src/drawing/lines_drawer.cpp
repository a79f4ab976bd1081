// Line drawer: the stroke's states from press to the solid line, and the reset.
#include "drawing/lines_drawer.h"

#include <algorithm>
#include <cmath>

#include "actors/tags.h"
#include "drawing/object_pool.h"
#include "flow/flow_hooks.h"
#include "flow/game_play_controll.h"
#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/stroke_file.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"

namespace ink {

// Carries a stroke from press to solid line, driven by LateUpdate: a press makes a line from the
// template, held frames feed it points, and the release settles it and switches on its physics.
// Drawed is set once a line with at least two points is accepted and blocks further strokes until
// ResetLine. currentLine holds the stroke in progress, and also an accepted one until the finger
// lifts, while the lines list remembers what ResetLine has to clear away.
INK_REGISTER_COMPONENT(LinesDrawer);

void LinesDrawer::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("lineTemplate", lineTemplate);
  v.Field("cantDrawOverLayer", cantDrawOverLayer);
  v.Field("Player", Player);
  v.Field("solidLayers", solidLayers);
  v.Field("lineColor", lineColor);
  v.Field("deadlyLineColor", deadlyLineColor);
  v.Field("linePointsMinDistance", linePointsMinDistance);
  v.Field("lineWidth", lineWidth);
  v.Field("CantDrawOverlayer", CantDrawOverlayer);
}

void LinesDrawer::Awake() {
  ClaimSingleton(instance, this);
  lines.clear();
}

void LinesDrawer::OnDestroy() { ReleaseSingleton(instance, this); }

void LinesDrawer::Start() {
  Drawed = false;
  Camera* main = nullptr;
  if (RenderSystem* rs = scene().GetSystem<RenderSystem>()) main = rs->activeCamera(scene());
  if (!main) main = scene().FindObjectOfType<Camera>();
  cam = main;
  cantDrawOverLayerIndex = CantDrawOverlayer;
}

void LinesDrawer::LateUpdate() {
  Input* input = scene().GetSystem<Input>();
  if (!input) return;

  // Press, draw and release are handled in this order within one frame, so a press can already
  // place its first point.
  if (input->GetPointerDown() && !Drawed) {
    const UI* ui = scene().GetSystem<UI>();
    if (!ui || !ui->IsPointerOverWidget(input->pointerPosition())) BeginDraw();
  }
  if (currentLine && !currentLine->IsDestroying() && !Drawed) Draw();
  if (input->GetPointerUp()) {
    // A stroke that ran into a blocked area was accepted at that moment, so only ActiveLine
    // remains to be done. Its line stays kinematic until this release.
    if (!Drawed) EndDraw();
    ActiveLine();
  }
}

const Template* LinesDrawer::LineTemplate() {
  // Success and failure are both remembered, so the template is loaded at most once and a missing
  // one is logged once rather than at every press.
  if (template_ || templateFailed_) return template_.get();
  LoadResult loaded = Assets::Main().LoadTemplate(lineTemplate);
  if (!loaded) {
    templateFailed_ = true;
    Log::Error("drawing", "no usable line template \"", lineTemplate, "\": strokes draw nothing");
    return nullptr;
  }
  template_ = loaded.value;
  return template_.get();
}

void LinesDrawer::BeginDraw() {
  drawing = false;
  if (HintScreen* hints = FlowHooks::Hints(scene())) hints->ExitHint();

  const Template* source = LineTemplate();
  GameObject* copy = source ? Instantiate(*source, scene(), gameObject()) : nullptr;
  Line* line = copy ? copy->GetComponent<Line>() : nullptr;
  if (!line) {
    if (copy) {
      Log::Error("drawing", "line template \"", lineTemplate, "\" has no Line on its root");
      scene().Destroy(copy);
    }
    currentLine.Reset();
    return;
  }
  currentLine = line;
  lines.emplace_back(line);
  stoppedBy_.Reset();

  line->UsePhysics(false);
  const Level* level = GamePlayControll::instance ? GamePlayControll::instance->level.get() : nullptr;
  line->SetLineColor(level && level->_linedestroy ? deadlyLineColor : lineColor);
  line->SetPointsMinDistance(linePointsMinDistance);
  line->SetLineWidth(lineWidth);
}

Collider* LinesDrawer::Blocker(Vec2 p) const {
  PhysicsWorld* world = scene().GetSystem<PhysicsWorld>();
  if (!world) return nullptr;
  const float radius = lineWidth / 3.0f;
  // No-draw areas and characters stop the pen with any collider; scenery only with a solid one,
  // so that a line can still reach into a trigger (a socket's contact area). Bodies held until
  // the release count as much as live ones: a line drawn through a held weight would be inside
  // it the moment it is switched on.
  const LayerMask always = LayerMask(cantDrawOverLayer) | LayerMask(Player);
  const LayerMask mask = always | LayerMask(solidLayers);
  auto stops = [always](Collider* c) {
    return !c->isTrigger() || (always & Layers::Bit(c->gameObject()->layer()));
  };
  for (Collider* c : world->OverlapCircle(p, radius, mask))
    if (stops(c)) return c;
  for (Collider* c : world->OverlapCircleHeld(p, radius, mask))
    if (stops(c)) return c;
  return nullptr;
}

void LinesDrawer::Draw() {
  Input* input = scene().GetSystem<Input>();
  if (!input || !cam) return;
  const Vec2 p = cam->ScreenToWorld(input->pointerPosition());

  if (Collider* blocker = Blocker(p)) {
    if (drawing) {
      stoppedBy_ = blocker->gameObject();
      EndDraw();
    }
    return;
  }
  // A line that holds the most points one line may cost ends as at the finger lift.
  if (currentLine->pointsCount >= int(kMaxLinePoints)) {
    if (drawing) EndDraw();
    return;
  }
  drawing = true;
  if (OverOwnInk(*currentLine, p)) return;
  currentLine->AddPoint(p);
}

// A finger going over ink of this line drawn earlier adds shapes but nothing to the line's
// outline: a scribble kept on one spot gave thousands of overlapping shapes there, and every
// body nearby paired with each of them (minutes per attempt). Such a point is left out when the
// whole round end it would make (eight points on its rim) lies within the ink of the segments
// before the last few; the line goes on from the next point that adds ink.
bool LinesDrawer::OverOwnInk(const Line& line, Vec2 p) const {
  constexpr float kInkTolerance = 0.005f;  // the physics engine's own slop: a rim on the ink's edge counts
  const float r = line.circleRadius();
  const std::vector<Vec2>& points = line.points;
  // The segments near the finger always cover the side it comes from.
  const float spacing = std::max(line.pointsMinDistanceValue(), 0.01f);
  const size_t recent = size_t(std::ceil(2 * r / spacing)) + 2;
  if (!(r > 0) || points.size() < recent + 2) return false;
  const size_t old = points.size() - recent;
  for (int k = 0; k < 8; ++k) {
    const float a = float(k) * (kPi / 4);
    const Vec2 rim = p + Vec2{std::cos(a), std::sin(a)} * r;
    bool covered = false;
    for (size_t i = 0; i + 1 < old && !covered; ++i) {
      const Vec2 from = points[i], along = points[i + 1] - from;
      const float length2 = Vec2::Dot(along, along);
      const float t = length2 > 0 ? std::clamp(Vec2::Dot(rim - from, along) / length2, 0.0f, 1.0f) : 0.0f;
      covered = Vec2::Distance(rim, from + along * t) <= r + kInkTolerance;
    }
    if (!covered) return false;
  }
  return true;
}

void LinesDrawer::EndDraw() {
  Line* line = currentLine.get();
  if (!line || line->IsDestroying()) return;

  if (line->pointsCount > 1) {
    Drawed = true;
    line->gameObject()->SetLayer(cantDrawOverLayerIndex);
    const Level* level = GamePlayControll::instance ? GamePlayControll::instance->level.get() : nullptr;
    // Without a current level (coming soon) the line is harmless.
    line->gameObject()->SetTag(level && level->_linedestroy ? tags::Finish : tags::Respawn);
    // currentLine is kept on purpose, since ActiveLine needs it at the finger lift.
    return;
  }
  // Too short to count: thrown away, and a new stroke may begin. It releases nothing.
  scene().Destroy(line->gameObject());
  // With the reference empty, the ActiveLine call that follows a release returns early, so
  // CheckVictory is not reached.
  currentLine.Reset();
  Drawed = false;
}

void LinesDrawer::ActiveLine() {
  Line* line = currentLine.get();
  if (!line || line->IsDestroying()) return;
  line->UsePhysics(true);
  currentLine.Reset();
  if (GamePlayControll::instance) GamePlayControll::instance->CheckVictory();
}

void LinesDrawer::ResetLine() {
  ObjectPool* pool = nullptr;
  for (Ref<Line>& line : lines) {
    // Strokes thrown away as too short are still in the list, so entries that are gone or being
    // destroyed must not reach the pool.
    if (!line || line->IsDestroying()) continue;
    if (!pool) pool = &ObjectPool::instance(scene());
    pool->Recycle(line->gameObject());
  }
  lines.clear();
  Drawed = false;
}

Body* LinesDrawer::LineBody() const { return gameObject()->GetComponentInChildren<Body>(); }

}  // namespace ink
