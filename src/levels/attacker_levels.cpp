// Attacker levels: an enemy that waits still and without collisions charges at the release (some
// swing a sword a moment later), or a ninja sends a tornado that is driven sideways every physics
// step. The drawn line has to stop the attacker; every one is judged by "all alive".
#include <vector>

#include "actors/player.h"
#include "flow/level.h"
#include "levels/level_family.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/render/animation_player.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/time/routine.h"

namespace ink {
namespace {

// The enemy hangs in place as inert parts: hinges off, then capsules off, then every body dynamic
// and out of the simulation. Nothing switches the joints and capsules back on.
void StillEnemy(const Ref<Body>& enemy) {
  Body* e = enemy.get();
  if (!e) return;
  GameObject& root = *e->gameObject();
  for (HingeJoint* j : root.GetComponentsInChildren<HingeJoint>()) j->SetEnabled(false);
  for (CapsuleCollider* c : root.GetComponentsInChildren<CapsuleCollider>()) c->SetEnabled(false);
  for (Body* b : BodiesUnder(&root)) {
    b->SetBodyType(BodyType::Dynamic);
    b->SetSimulated(false);
  }
}

// Every body of the level held kinematic; only what something makes dynamic again moves.
void AllBodiesKinematic(const Level& level) {
  for (Body* b : BodiesUnder(level.gameObject())) b->SetBodyType(BodyType::Kinematic);
}

// The first steps of PlayLevelIE: the enemy body joins the simulation, and one frame later gets
// one sideways push from a standstill, so its speed afterwards does not depend on what it did.
Routine Charge(Ref<Body> enemy, float force) {
  if (Body* e = enemy.get()) {
    e->SetBodyType(BodyType::Dynamic);
    e->SetSimulated(true);
  }
  co_await WaitEndOfFrame();
  if (Body* e = enemy.get()) {
    e->SetVelocity({0, 0});
    e->AddForce({force, 0});
  }
}

// An animation waiting at speed 0 starts to play.
void Play(const Ref<AnimationPlayer>& animation) {
  if (AnimationPlayer* a = animation.get()) a->speed = 1;
}

// The sword swing that follows the charge in levels 16 and 40.
void Swing(const Ref<AnimationPlayer>& animation, const Component& script) {
  Play(animation);
  PlaySound(script, "sword");
}

constexpr float kTornadoDelay = 0.75f;  // seconds from the release to the tornado
constexpr Vec2 kTornadoForce{5000, 0};  // added every physics step while driven

}  // namespace

// ---- the charge ------------------------------------------------------------------------------

class Level16 final : public Level {
  INK_COMPONENT(Level16)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Enemy", Enemy);
    v.Field("enemyanim", enemyanim);
  }
  void Awake() override {
    Level::Awake();
    StillEnemy(Enemy);
  }
  void Playlevel() override { StartRoutine(PlayLevelIE()); }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Routine PlayLevelIE() {
    co_await Charge(Enemy, 3000);
    co_await WaitSeconds(0.5f);
    Swing(enemyanim, *this);
  }

  Ref<Body> Enemy;
  Ref<AnimationPlayer> enemyanim;
};
INK_REGISTER_COMPONENT(Level16);

class Level40 final : public Level {
  INK_COMPONENT(Level40)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Enemy", Enemy);
    v.Field("enemyanim", enemyanim);
    v.Field("Sword", Sword);
  }
  void Awake() override {
    Level::Awake();
    StillEnemy(Enemy);
  }
  void Playlevel() override {
    if (Body* s = Sword.get()) s->SetSimulated(true);
    StartRoutine(PlayLevelIE());
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Routine PlayLevelIE() {
    co_await Charge(Enemy, 10000);
    co_await WaitSeconds(0.25f);
    Swing(enemyanim, *this);
  }

  Ref<Body> Enemy;
  Ref<AnimationPlayer> enemyanim;
  Ref<Body> Sword;
};
INK_REGISTER_COMPONENT(Level40);

// The sword, kinematic since creation, takes part in physics from the release on without being
// moved by it.
class Level51 final : public Level {
  INK_COMPONENT(Level51)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Sword", Sword);
    v.Field("Enemybd", Enemybd);
  }
  void Awake() override {
    Level::Awake();
    AllBodiesKinematic(*this);
  }
  void Playlevel() override {
    if (Body* s = Sword.get()) s->SetSimulated(true);
    StartRoutine(PlayLevelIE());
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Routine PlayLevelIE() { return Charge(Enemybd, -5000); }

  Ref<Body> Sword;
  Ref<Body> Enemybd;
};
INK_REGISTER_COMPONENT(Level51);

class Level83 final : public Level {
  INK_COMPONENT(Level83)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Enemybd", Enemybd);
  }
  void Awake() override {
    Level::Awake();
    AllBodiesKinematic(*this);
  }
  void Playlevel() override { StartRoutine(PlayLevelIE()); }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Routine PlayLevelIE() { return Charge(Enemybd, 5000); }

  Ref<Body> Enemybd;
};
INK_REGISTER_COMPONENT(Level83);

class Level99 final : public Level {
  INK_COMPONENT(Level99)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Enemybd", Enemybd);
  }
  void Awake() override {
    Level::Awake();
    AllBodiesKinematic(*this);
  }
  void Playlevel() override { StartRoutine(PlayLevelIE()); }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Routine PlayLevelIE() { return Charge(Enemybd, -5000); }

  Ref<Body> Enemybd;
};
INK_REGISTER_COMPONENT(Level99);

// ---- the tornado -----------------------------------------------------------------------------

// The ninja's tornado. Levels 2 and 19 differ in what the first frame does (level 2 shows its
// hint, level 19 locks the figures at once) and in when the tornado is driven: only once it is
// shown, 0.75 s after the release, or from the release on, before its object is shown.
enum class TornadoFirstFrame { kShowHint, kLockFigures };
enum class TornadoDriven { kOnceShown, kFromRelease };

template <FixedName Name, TornadoFirstFrame FirstFrame, TornadoDriven Driven>
class TornadoLevel final : public Level {
  INK_NAMED_COMPONENT(TornadoLevel, Name)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Tornado", Tornado);
    v.Field("NijaAnim", NijaAnim);
    v.Field("TornadoOjb", TornadoOjb);
  }
  void Start() override {
    if constexpr (FirstFrame == TornadoFirstFrame::kShowHint)
      ShowHint(*this);
    else
      LockFigures(players);
  }
  void Playlevel() override {
    if constexpr (Driven == TornadoDriven::kFromRelease) _play = true;
    PlaySound(*this, "sword");
    Play(NijaAnim);
    LockFigures(players);
    StartRoutine(CreateTonado());
  }
  void FixedUpdate() override {
    if (_play && Tornado) Tornado->AddForce(kTornadoForce);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Routine CreateTonado() {
    co_await WaitSeconds(kTornadoDelay);
    if (GameObject* t = TornadoOjb.get()) t->SetActive(true);
    _play = true;
  }

  Ref<Body> Tornado;
  bool _play = false;
  Ref<AnimationPlayer> NijaAnim;
  Ref<GameObject> TornadoOjb;
};
using Level2 = TornadoLevel<"Level2", TornadoFirstFrame::kShowHint, TornadoDriven::kOnceShown>;
using Level19 = TornadoLevel<"Level19", TornadoFirstFrame::kLockFigures, TornadoDriven::kFromRelease>;
INK_REGISTER_COMPONENT(Level2);
INK_REGISTER_COMPONENT(Level19);

}  // namespace ink
