// Impact puffs, trails and the struck line's flinch.
#include "actors/impact_effect.h"

#include <cmath>

#include "actors/puff.h"
#include "drawing/line.h"
#include "flow/flow_hooks.h"
#include "platform/physics/body.h"
#include "platform/physics/contact.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/time/tween.h"

namespace ink {

// Gives physical hits visible and audible feedback and draws a tapering trail behind a fast-moving
// body. Contacts pass a speed test and a cooldown in OnContactBegin before Puff spawns particles
// and Flinch wobbles any drawn line involved. The trail runs separately: Start builds its renderer
// once, and LateUpdate refills it from a short history of positions.
INK_REGISTER_COMPONENT(ImpactEffect);

void ImpactEffect::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("kind", kind);
  v.Field("minSpeed", minSpeed);
  v.Field("cooldown", cooldown);
  v.Field("sound", sound);
  v.Field("trail", trail);
  v.Field("trailSpeed", trailSpeed);
  v.Field("trailSeconds", trailSeconds);
  v.Field("trailWidth", trailWidth);
  v.Field("trailColor", trailColor);
}

void ImpactEffect::Start() {
  if (!trail) return;
  Scene::ConstructionScope scope(scene());
  GameObject* o = scene().CreateObject("Trail", gameObject());
  auto* line = o->AddComponent<LineRenderer>();
  // The trail object is a child of the moving one, so its points must be world positions or the
  // whole trail would travel along with the body.
  line->useWorldSpace = true;
  // Positions run oldest first, so the start is the tail: zero width and transparent there, full
  // width and colour at the body.
  line->startWidth = 0;
  line->endWidth = trailWidth;
  line->startColor = Color(trailColor.r, trailColor.g, trailColor.b, 0);
  line->endColor = trailColor;
  line->sortingOrder = 5;
  trail_.Reset(line);
}

void ImpactEffect::LateUpdate() {
  LineRenderer* line = trail_.get();
  if (!line) return;
  const Body* body = gameObject()->GetComponent<Body>();
  // A slow or switched-off body adds no points, but the old ones still age out below, so the trail
  // shrinks away instead of vanishing at once.
  const bool fast = body && body->simulated() && body->velocity().Length() >= trailSpeed;
  const double now = scene().time().time;
  const Vec3 p = transform().position();
  if (fast) {
    trailPoints_.push_back({p.x, p.y});
    trailTimes_.push_back(now);
  }
  // Oldest first; only the last trailSeconds stay.
  size_t keep = 0;
  while (keep < trailTimes_.size() && now - trailTimes_[keep] > trailSeconds) ++keep;
  // Both vectors are parallel and must lose the same entries. With trailSeconds 0.3 and now 10.0,
  // times 9.6 and 9.8 give keep = 1, dropping only the first.
  trailPoints_.erase(trailPoints_.begin(), trailPoints_.begin() + long(keep));
  trailTimes_.erase(trailTimes_.begin(), trailTimes_.begin() + long(keep));
  line->positions.clear();
  if (trailPoints_.size() >= 2)
    for (const Vec2& q : trailPoints_) line->positions.push_back({q.x, q.y, 0});
}

void ImpactEffect::OnContactBegin(const Contact& contact) {
  if (IsDestroying() || contact.pointCount == 0) return;
  if (contact.relativeVelocity.Length() < minSpeed) return;
  const double now = scene().time().time;
  if (now - lastPuff_ < cooldown) return;
  // Recorded only after both tests pass, so a weak touch does not use up the cooldown. The time is
  // shared by contacts with all objects.
  lastPuff_ = now;
  Puff(contact.point, contact.normal);
  GameObject* other = contact.other;
  if (Line* line = other ? other->GetComponent<Line>() : nullptr) Flinch(*line);
  if (Line* self = gameObject()->GetComponent<Line>()) Flinch(*self);
}

void ImpactEffect::Puff(Vec2 at, Vec2 normal) {
  ++puffs_;
  PuffStyle style;
  // Away from the struck surface: the normal points from this body towards the other.
  const Vec2 away = normal.Length() > 0.5f ? -normal : Vec2{0, 1};
  // Radians to degrees: a normal of (0, -1) gives away = (0, 1), which is 90. A near-zero normal
  // falls back to the same upward direction.
  style.direction = std::atan2(away.y, away.x) * 57.29578f;
  style.sortingOrder = 25;
  if (kind == ImpactKind::Sparks) {
    style.spread = 140;
    style.lifetime = 0.3f;
    style.lifetimeVariation = 0.5f;
    style.speed = 5;
    style.speedVariation = 0.6f;
    style.gravity = {0, -12};
    style.startSize = 0.07f;
    style.endSize = 0.01f;
    style.startColor = Color(1, 0.9f, 0.4f, 1);
    style.endColor = Color(1, 0.45f, 0.1f, 0);
    style.shape = ParticleShape::Square;
    style.additive = true;
  } else {
    style.count = 14;
    style.spread = 120;
    style.lifetime = 0.6f;
    style.speed = 1.6f;
    style.drag = 2.5f;
    style.gravity = {0, 0.6f};
    style.startSize = 0.16f;
    style.endSize = 0.34f;
    style.startColor = Color(0.72f, 0.64f, 0.54f, 0.7f);
    style.endColor = Color(0.8f, 0.74f, 0.66f, 0);
  }
  SpawnPuff(scene(), kind == ImpactKind::Sparks ? "Sparks" : "Dust", at, style, 11 + puffs_);
  if (!sound.empty())
    if (SoundBoard* board = FlowHooks::Sound(scene())) board->PlaySound(sound);
}

void ImpactEffect::Flinch(Line& line) {
  LineRenderer* ink = line.lineRenderer.get();
  if (!ink) return;
  // The drawer gives the circles half the line's width.
  const float drawn = line.circleRadius() > 0 ? 2 * line.circleRadius() : ink->startWidth;
  const float start = drawn, end = drawn;
  Ref<LineRenderer> ref(ink);
  Tween::Value(ink, 0, 1, kFlinchSeconds,
               [ref, start, end](float k) {
                 if (!ref) return;
                 // Three full swings that fade out: at k = 1/12 the sine is 1, so the factor is
                 // about 1.41; at k = 1 it is back to 1.
                 const float wobble = 1 + 0.45f * (1 - k) * std::sin(k * 3.14159265f * 6);
                 ref->startWidth = start * wobble;
                 ref->endWidth = end * wobble;
               })
      .SetEase(Ease::Linear)
      .OnComplete([ref, start, end] {
        if (!ref) return;
        ref->startWidth = start;
        ref->endWidth = end;
      });
}

}  // namespace ink
