// The shared release steps, projectile launching and verdict rules of the level scripts.
#include "levels/level_family.h"

#include "actors/boom.h"
#include "actors/player.h"
#include "actors/stick_man.h"
#include "drawing/lines_drawer.h"
#include "flow/flow_hooks.h"
#include "flow/level.h"
#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace ink {

namespace {

// Shared by the lock and unlock helpers, which need just one null test: an absent character gives
// nullptr silently, one without a stickman gives nullptr after a warning.
StickMan* FigureOf(const Ref<Player>& player) {
  if (!player) return nullptr;
  StickMan* figure = player->stickman.get();
  // Template data is trusted, but a broken template must not take the game down.
  if (!figure) Log::Warning("levels", "character without a stickman: ", player->gameObject()->name());
  return figure;
}

}  // namespace

void LockFigures(const std::vector<Ref<Player>>& players) {
  for (const Ref<Player>& p : players) LockPlayer(p);
}

void LockPlayer(const Ref<Player>& player) {
  if (StickMan* figure = FigureOf(player)) figure->LockRigibody();
}

void BaseUnlock(const Ref<Player>& player) {
  if (StickMan* figure = FigureOf(player)) figure->UnlockBaseRigibody();
}

std::vector<Body*> BodiesUnder(const GameObject* object) {
  if (!object) return {};
  return object->GetComponentsInChildren<Body>();
}

std::vector<Body*> BodiesOf(const Ref<Player>& player) {
  return player ? BodiesUnder(player->gameObject()) : std::vector<Body*>{};
}

// Absent characters add nothing, while a character listed twice counts twice. Body masses of 2 and
// 3 on one character and 4 on another give 9.
float FiguresMass(const std::vector<Ref<Player>>& players) {
  float total = 0;
  for (const Ref<Player>& p : players)
    for (Body* b : BodiesOf(p)) total += b->mass();
  return total;
}

void ReleaseList(const std::vector<Ref<Body>>& bodies) {
  for (const Ref<Body>& b : bodies) {
    if (!b) continue;
    // The type comes first, so the body is already dynamic when it enters the simulation.
    b->SetBodyType(BodyType::Dynamic);
    b->SetSimulated(true);
  }
}

void ListMadeDynamic(const std::vector<Ref<Body>>& bodies) {
  for (const Ref<Body>& b : bodies)
    if (b) b->SetBodyType(BodyType::Dynamic);
}

void HoldList(const std::vector<Ref<Body>>& bodies) {
  for (const Ref<Body>& b : bodies)
    if (b) b->SetSimulated(false);
}

void SwitchOnList(const std::vector<Ref<Body>>& bodies) {
  for (const Ref<Body>& b : bodies)
    if (b) b->SetSimulated(true);
}

// A kinematic body ignores gravity and forces, so the list stays put until ReleaseList or
// ListMadeDynamic makes it dynamic.
void ListMadeKinematic(const std::vector<Ref<Body>>& bodies) {
  for (const Ref<Body>& b : bodies)
    if (b) b->SetBodyType(BodyType::Kinematic);
}

// Looked up afresh by each line helper, so none of them keeps a pointer to a line that may since
// have gone.
Body* AcceptedLineBody() {
  LinesDrawer* drawer = LinesDrawer::instance;
  return drawer ? drawer->LineBody() : nullptr;
}

bool LineMass(float mass) {
  Body* line = AcceptedLineBody();
  if (line) line->SetMass(mass);
  return line != nullptr;
}

bool LineGravity(float scale) {
  Body* line = AcceptedLineBody();
  if (line) line->SetGravityScale(scale);
  return line != nullptr;
}

bool LineRotationFrozen() {
  Body* line = AcceptedLineBody();
  // The new flag is or-ed into the current constraints, so a frozen axis stays frozen.
  if (line) line->SetConstraints(line->constraints() | Constraints::FreezeRotation);
  return line != nullptr;
}

bool LinePush(Vec2 force) {
  Body* line = AcceptedLineBody();
  if (line) line->AddForce(force);
  return line != nullptr;
}

// A snapshot: bombs added to the level later are not in it. The detonate functions test each Ref
// before use, since a bomb may be gone by the verdict.
std::vector<Ref<Boom>> CollectBombs(const Level& level) {
  std::vector<Ref<Boom>> bombs;
  for (Boom* b : level.gameObject()->GetComponentsInChildren<Boom>()) bombs.emplace_back(b);
  return bombs;
}

void DetonateBombs(const std::vector<Ref<Boom>>& bombs) {
  for (const Ref<Boom>& b : bombs)
    if (b) b->Explose();
}

void DetonateActiveBombs(const std::vector<Ref<Boom>>& bombs) {
  // Activity is read when each bomb's turn comes, so one switched off by an earlier explosion in
  // this loop is skipped.
  for (const Ref<Boom>& b : bombs)
    if (b && b->gameObject()->activeInHierarchy()) b->Explose();
}

void Ready(Body& projectile, const Level& level) {
  projectile.gameObject()->SetParent(level.gameObject(), true);
  projectile.SetBodyType(BodyType::Dynamic);
  projectile.SetSimulated(true);
}

// The force grows with distance. From (1, 2) to (4, 3) with factor 100 and lift 0.5 it is (300,
// 150).
Vec2 AimForce(Vec2 from, Vec2 target, float factor, float lift) {
  return {(target.x - from.x) * factor, (target.y + lift - from.y) * factor};
}

namespace {

Vec2 Where(const GameObject& object) {
  Vec3 p = object.transform().position();
  return {p.x, p.y};
}

}  // namespace

// Characters on opposite sides partly cancel out: with the projectile at x = 0, characters at -2
// and 3 and factor 100, the x forces are -200 and 300, leaving 100.
void AimedPush(Body& projectile, const std::vector<Ref<Player>>& players, float factor, float lift) {
  for (const Ref<Player>& c : players) {
    if (!c) continue;
    projectile.AddForce(AimForce(Where(*projectile.gameObject()), Where(*c->gameObject()), factor, lift));
  }
}

void AimedPushRandomLift(Body& projectile, const Level& level, float factor) {
  for (const Ref<Player>& c : level.players) {
    if (!c) continue;
    // Drawn after the null test, so an absent character uses up no number from the scene's seeded
    // generator.
    float lift = RandomLift(level);
    projectile.AddForce(AimForce(Where(*projectile.gameObject()), Where(*c->gameObject()), factor, lift));
  }
}

void AimedPushAt(Body& projectile, const GameObject& target, float factor, float lift) {
  projectile.AddForce(AimForce(Where(*projectile.gameObject()), Where(target), factor, lift));
}

float RandomLift(const Level& level) { return level.scene().random().Range(-0.5f, 0.5f); }

namespace {

// Switches the bullet on and readies it; false when the template's bullet is gone.
Body* Load(const Ref<Body>& bullet, const Level& level) {
  Body* b = bullet.get();
  if (!b) return nullptr;
  b->gameObject()->SetActive(true);
  Ready(*b, level);
  return b;
}

}  // namespace

// The list is taken by value because the routine outlives the call that starts it; `level` is a
// reference and must stay alive while the routine runs. Three bullets leave at 0, 0.25 and 0.5 s,
// and the routine ends at 0.75 s. A missing bullet still takes up its step, so the later ones keep
// their times.
Routine VolleyAtCharacters(Level& level, std::vector<Ref<Body>> bullets, float factor, bool firstGun) {
  if (firstGun) PlaySound(level, "arow");
  for (const Ref<Body>& bullet : bullets) {
    if (Body* b = Load(bullet, level)) AimedPushRandomLift(*b, level, factor);
    co_await WaitSeconds(kVolleyStep);
  }
}

Routine VolleyAtPoint(Level& level, std::vector<Ref<Body>> bullets, Ref<GameObject> target, float factor,
                      float openingDelay, bool firstGun) {
  if (openingDelay > 0) co_await WaitSeconds(openingDelay);
  // Played after the opening delay, so the sound falls together with the first shot.
  if (firstGun) PlaySound(level, "arow");
  for (const Ref<Body>& bullet : bullets) {
    Body* b = Load(bullet, level);
    // The target is tested again at each shot. Once it is gone, the remaining bullets are still
    // switched on and readied, but get no push and draw no lift.
    if (b && target) AimedPushAt(*b, *target, factor, RandomLift(level));
    co_await WaitSeconds(kVolleyStep);
  }
}

void PlaySound(const Component& from, std::string_view id) {
  if (SoundBoard* sound = FlowHooks::Sound(from.scene())) sound->PlaySound(id);
}

void ShowHint(const Component& from) {
  if (HintScreen* hints = FlowHooks::Hints(from.scene())) hints->ShowHint();
}

namespace {

// Writes false at the first character for which `fails` holds, and stops there.
template <class Fails>
void FalseAtFirst(Level& level, Fails fails) {
  // No rule writes true, so a win needs _victory to be true beforehand. Absent characters are
  // passed over, which means that AllDead treats them as dead and AllAlive does not count them as
  // lost. `fails` states the losing condition, the opposite of the rule's name.
  for (const Ref<Player>& c : level.players) {
    if (c && fails(*c)) {
      level._victory = false;
      return;
    }
  }
}

}  // namespace

void AllAlive(Level& level) {
  FalseAtFirst(level, [](const Player& c) { return !c.Life; });
}

void AllConnected(Level& level) {
  FalseAtFirst(level, [](const Player& c) { return !c.connected || !c.Life; });
}

void AllDead(Level& level) {
  FalseAtFirst(level, [](const Player& c) { return c.Life; });
}

// Life is not looked at: a dead character that is not connected passes, and a connected one fails
// even when dead.
void NoneConnected(Level& level) {
  FalseAtFirst(level, [](const Player& c) { return c.connected; });
}

}  // namespace ink
