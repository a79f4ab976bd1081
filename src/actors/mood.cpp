// Character expressions: the rule, what the character senses each frame, and the death read.
#include "actors/mood.h"

#include "actors/dog.h"
#include "actors/player.h"
#include "actors/player_object.h"
#include "actors/puff.h"
#include "actors/stick_man.h"
#include "actors/tags.h"
#include "flow/game_play_controll.h"
#include "platform/physics/body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {

// Turns a character's situation into one expression and shows it. LateUpdate has Sense gather the
// facts, MoodRule::For picks an expression from them, and Show acts when it differs from
// expression_. A change to Dead also tints the sprites and emits a puff. Release and win are read
// from GamePlayControll::instance; without one, a living character is calm or hurt.
INK_REGISTER_COMPONENT(Mood);

const char* ExpressionName(Expression e) {
  switch (e) {
    case Expression::Calm:
      return "calm";
    case Expression::Afraid:
      return "afraid";
    case Expression::Hurt:
      return "hurt";
    case Expression::Dead:
      return "dead";
    case Expression::Happy:
      return "happy";
  }
  return "?";
}

// The order of the tests is the priority. Past release, a hazard 3 units away closing at 2 gives
// Afraid, but closing at 0.5 gives Calm; at 1.6 units speed no longer matters. The default
// infinite distance fails both distance tests.
Expression MoodRule::For(const MoodSense& s) {
  if (!s.alive) return Expression::Dead;
  if (s.won) return Expression::Happy;
  if (s.limp) return Expression::Hurt;
  if (!s.released) return Expression::Calm;
  if (s.hazardDistance <= kNear) return Expression::Afraid;
  if (s.hazardDistance <= kWatch && s.closingSpeed > kClosing) return Expression::Afraid;
  return Expression::Calm;
}

// These strings are the keys of the template data, so renaming one cuts existing data off from its
// field.
void Mood::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("face", face);
  v.Field("calm", calm);
  v.Field("afraid", afraid);
  v.Field("hurt", hurt);
  v.Field("dead", dead);
  v.Field("happy", happy);
  v.Field("deadTint", deadTint);
  v.Field("burstColor", burstColor);
}

// expression_ already begins as Calm, so LateUpdate would see no change and never set the calm
// picture by itself.
void Mood::Start() { Show(Expression::Calm); }

MoodSense Mood::Sense() const {
  MoodSense s;
  const GameObject& self = *gameObject();
  // The first of the three components found decides; with none of them, alive keeps its default of
  // true.
  if (const Player* player = self.GetComponent<Player>())
    s.alive = player->Life;
  else if (const Dog* dog = self.GetComponent<Dog>())
    s.alive = dog->Life;
  else if (const PlayerObject* object = self.GetComponent<PlayerObject>())
    s.alive = object->_life;
  if (const StickMan* man = self.GetComponent<StickMan>()) s.limp = man->Down();

  if (const GamePlayControll* flow = GamePlayControll::instance) {
    s.released = flow->released();
    s.won = flow->verdict() == GamePlayControll::Verdict::Won;
  }
  // The rule settles these cases before it looks at hazards, so the scan over the scene's bodies
  // is skipped.
  if (!s.released || !s.alive || s.won) return s;

  // The nearest hazard body, and how fast the closest of those coming nearer closes in.
  const Vec3 at3 = self.transform().position();
  const Vec2 at{at3.x, at3.y};
  Vec2 ownVelocity{};
  if (const Body* own = self.GetComponent<Body>()) ownVelocity = own->velocity();
  for (const Body* body : scene().FindObjectsOfType<Body>()) {
    const GameObject& other = *body->gameObject();
    if (!body->simulated()) continue;
    // These are the tags Player can die from. A Rig body counts here at any speed, although it
    // kills only above kRigDeadlySpeed.
    if (!other.CompareTag(tags::Finish) && !other.CompareTag(tags::Bullet) && !other.CompareTag(tags::Rig))
      continue;
    const Vec3 p3 = other.transform().position();
    const Vec2 offset = Vec2{p3.x, p3.y} - at;
    const float distance = offset.Length();
    if (distance < s.hazardDistance) s.hazardDistance = distance;
    // Bodies beyond kWatch still count for the nearest distance but not for closing speed. The
    // lower bound avoids dividing by a zero distance.
    if (distance > MoodRule::kWatch || distance < 1e-4f) continue;
    // Relative velocity along the line to the hazard, negated so that approach is positive: offset
    // (4, 0) with relative velocity (-3, 0) gives 3. Receding bodies give a negative value and
    // never beat the initial 0.
    const float closing = -Vec2::Dot(body->velocity() - ownVelocity, offset / distance);
    if (closing > s.closingSpeed) s.closingSpeed = closing;
  }
  return s;
}

void Mood::LateUpdate() {
  const MoodSense sense = Sense();
  const Expression e = MoodRule::For(sense);
  // StandUp makes Down() false, so limp is clear from the next frame and the call is not repeated.
  if (e == Expression::Happy && sense.limp)
    if (StickMan* man = gameObject()->GetComponent<StickMan>()) man->StandUp();
  if (e != expression_) Show(e);
}

void Mood::Show(Expression e) {
  // Must be worked out before expression_ is overwritten, or the change to Dead could not be seen.
  const bool dying = e == Expression::Dead && expression_ != Expression::Dead;
  expression_ = e;
  const std::string* sprite = nullptr;
  switch (e) {
    case Expression::Calm:
      sprite = &calm;
      break;
    case Expression::Afraid:
      sprite = &afraid;
      break;
    case Expression::Hurt:
      sprite = &hurt;
      break;
    case Expression::Dead:
      sprite = &dead;
      break;
    case Expression::Happy:
      sprite = &happy;
      break;
  }
  if (face && sprite && !sprite->empty()) face->sprite = *sprite;
  if (dying) {
    Drain();
    Burst();
  }
}

void Mood::Drain() {
  // The tint multiplies the current colour, so a second pass would darken it again: 0.6 twice
  // gives 0.36.
  if (drained_) return;
  drained_ = true;
  for (SpriteRenderer* sprite : gameObject()->GetComponentsInChildren<SpriteRenderer>(true))
    sprite->color = Color(sprite->color.r * deadTint.r, sprite->color.g * deadTint.g,
                          sprite->color.b * deadTint.b, sprite->color.a * deadTint.a);
}

// A small puff where the character died, from the face (the head) or the object itself.
void Mood::Burst() {
  const GameObject* source = face ? face->gameObject() : gameObject();
  const Vec3 at = source->transform().position();
  PuffStyle style;
  style.count = 14;
  style.lifetime = 0.55f;
  style.speed = 2.2f;
  style.speedVariation = 0.6f;
  style.drag = 2.5f;
  style.startSize = 0.14f;
  style.endSize = 0.02f;
  style.startColor = burstColor;
  // Same colour with zero alpha, so the particles fade out without changing hue.
  style.endColor = Color(burstColor.r, burstColor.g, burstColor.b, 0);
  SpawnPuff(scene(), "DeathBurst", {at.x, at.y}, style, 7);
}

}  // namespace ink
