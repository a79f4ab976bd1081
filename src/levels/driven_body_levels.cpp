// Driven-body levels: a car, a tank or a pair of saws pushed again and again while the level runs,
// some already creeping before the release and speeding up at it. Three car levels judge how far
// the carried character got.
#include <limits>

#include "actors/player.h"
#include "flow/level.h"
#include "levels/level_family.h"
#include "platform/physics/body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/time/routine.h"

namespace ink {
namespace {

// One push along x, the ordinary continuous force for the coming physics step. Positive is right.
void Push(const Ref<Body>& body, float f) {
  if (Body* b = body.get()) b->AddForce({f, 0});
}

// The carried character has to end at least this far right (world x).
constexpr float kFinishX = 5;

// The x of the judged part's world position; a missing part counts as not arrived.
float JudgedX(const Ref<GameObject>& playerbody) {
  GameObject* part = playerbody.get();
  return part ? part->transform().position().x : -std::numeric_limits<float>::infinity();
}

// Levels 111 and 113: won when the character is alive and either connected or far enough right.
// A connected character leaves the verdict as it was (true unless something else said otherwise).
// Without the character the level cannot be judged, which counts as a loss.
void CarriedVerdict(Level& level, const Ref<Player>& player, const Ref<GameObject>& playerbody) {
  Player* p = player.get();
  if (!p) {
    level._victory = false;
    return;
  }
  const float x = JudgedX(playerbody);
  if (!p->connected) level._victory = x >= kFinishX;
  if (!p->Life) level._victory = false;
}

void ReflectCarried(FieldVisitor& v, Ref<Body>& Car, Ref<Player>& player, Ref<GameObject>& playerbody) {
  v.Field("Car", Car);
  v.Field("player", player);
  v.Field("playerbody", playerbody);
}

}  // namespace

// Pushed every frame, so the saws' acceleration depends on the frame rate.
class Level5 final : public Level {
  INK_COMPONENT(Level5)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Saw1", Saw1);
    v.Field("Saw2", Saw2);
  }
  void Playlevel() override {
    played = true;
    LockFigures(players);
  }
  void Update() override {
    if (!played) return;
    Push(Saw1, 50);
    Push(Saw2, -50);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<Body> Saw1;
  Ref<Body> Saw2;
  bool played = false;
};
INK_REGISTER_COMPONENT(Level5);

// A car let go at the release and driven at the figures; levels 31 and 84 are the same script.
template <FixedName Name>
class RunawayCarLevel final : public Level {
  INK_NAMED_COMPONENT(RunawayCarLevel, Name)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Car", Car);
  }
  void Playlevel() override {
    ReleaseList(Rigidlists);
    play = true;
    LockFigures(players);
  }
  void FixedUpdate() override {
    if (play) Push(Car, -300);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<Body> Car;
  bool play = false;
};
using Level31 = RunawayCarLevel<"Level31">;
using Level84 = RunawayCarLevel<"Level84">;
INK_REGISTER_COMPONENT(Level31);
INK_REGISTER_COMPONENT(Level84);

// The car creeps from the first frame on and speeds up at the release.
class Level34 final : public Level {
  INK_COMPONENT(Level34)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Car", Car);
  }
  void Playlevel() override { run = true; }
  void FixedUpdate() override { Push(Car, run ? 30 : 7); }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<Body> Car;
  bool run = false;
};
INK_REGISTER_COMPONENT(Level34);

class Level47 final : public Level {
  INK_COMPONENT(Level47)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Car", Car);
  }
  void Start() override { LockFigures(players); }
  void Playlevel() override {
    run = true;
    LockFigures(players);
    for (const Ref<Player>& p : players) BaseUnlock(p);
  }
  void FixedUpdate() override { Push(Car, run ? 1500 : 50); }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<Body> Car;
  bool run = false;
};
INK_REGISTER_COMPONENT(Level47);

class Level62 final : public Level {
  INK_COMPONENT(Level62)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Tank", Tank);
  }
  void Playlevel() override { run = true; }
  void FixedUpdate() override { Push(Tank, run ? -30 : -0.2f); }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<Body> Tank;
  bool run = false;
};
INK_REGISTER_COMPONENT(Level62);

// Only the distance counts: neither `players` nor the character's life is consulted.
class Level110 final : public Level {
  INK_COMPONENT(Level110)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    ReflectCarried(v, Car, player, playerbody);
  }
  void Start() override { LockPlayer(player); }
  void Playlevel() override {
    LockPlayer(player);
    run = true;
  }
  void FixedUpdate() override { Push(Car, run ? 1500 : 50); }
  void CheckVictory() override {
    if (JudgedX(playerbody) < kFinishX) _victory = false;
  }

 private:
  Ref<Body> Car;
  bool run = false;
  Ref<Player> player;
  Ref<GameObject> playerbody;
};
INK_REGISTER_COMPONENT(Level110);

// The car is pushed only while the carried character lives; the lock waits one frame so that it
// comes after the character's own first-frame freeze. Levels 111 and 113 differ only in the push.
template <FixedName Name, FixedFloat CarPush>
class CarriedLevel final : public Level {
  INK_NAMED_COMPONENT(CarriedLevel, Name)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    ReflectCarried(v, Car, player, playerbody);
  }
  void Start() override { StartRoutine(StartCo()); }
  void Playlevel() override {
    LineMass(1000);
    LockPlayer(player);
    run = true;
  }
  void FixedUpdate() override {
    if (run && player && player->Life) Push(Car, CarPush);
  }
  void CheckVictory() override { CarriedVerdict(*this, player, playerbody); }

 private:
  Routine StartCo() {
    co_await WaitEndOfFrame();
    LockPlayer(player);
  }

  Ref<Body> Car;
  bool run = false;
  Ref<Player> player;
  Ref<GameObject> playerbody;
};
using Level111 = CarriedLevel<"Level111", 10000.0f>;
using Level113 = CarriedLevel<"Level113", 2000.0f>;
INK_REGISTER_COMPONENT(Level111);
INK_REGISTER_COMPONENT(Level113);

}  // namespace ink
