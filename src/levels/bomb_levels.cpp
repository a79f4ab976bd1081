// Bomb levels: bombs set off for show once the verdict is written, bomber planes that drop a pooled
// bomb every half second from the release on, and bombs thrown at the release.
#include <string>
#include <vector>

#include "actors/boom.h"
#include "actors/player.h"
#include "actors/stick_man.h"
#include "drawing/object_pool.h"
#include "flow/level.h"
#include "levels/level_family.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/time/routine.h"

namespace ink {
namespace {

// A bomb body made to fall: dynamic, then simulated.
void Arm(Body& body) {
  body.SetBodyType(BodyType::Dynamic);
  body.SetSimulated(true);
}

// The body on a scene-object field itself (not on its children).
Body* OwnBody(const Ref<GameObject>& object, const Component& script, const char* field) {
  GameObject* o = object.get();
  if (!o) return nullptr;
  Body* body = o->GetComponent<Body>();
  if (!body) Log::Error("level", script.TypeName(), ": ", field, " has no physics body");
  return body;
}

// ---- bomber planes ---------------------------------------------------------------------------
// The seven bomber classes share their fields and differ only in the direction of flight.

constexpr float kRight = 5;  // plane velocity, world units per second
constexpr float kLeft = -5;
constexpr float kDropInterval = 0.5f;  // seconds between two bombs

// One copy of the bomb template from the scene's pool at the drop point, at the scene root, made
// to fall and appended to `dropped`. False, logged, when there is nothing to drop from.
bool DropBomb(const Component& script, const std::string& bomb, const Ref<GameObject>& at,
              std::vector<Ref<GameObject>>& dropped) {
  GameObject* point = at.get();
  if (!point) return false;
  LoadResult loaded = Assets::Main().LoadTemplate(bomb);
  if (!loaded) {
    Log::Error("level", script.TypeName(), ": no bomb template \"", bomb, "\" to drop");
    return false;
  }
  GameObject* copy = ObjectPool::Spawn(script.scene(), PoolSource(loaded), point->transform().position());
  if (!copy) return false;
  dropped.emplace_back(copy);
  if (Body* body = copy->GetComponent<Body>()) Arm(*body);
  return true;
}

// The dropped bombs lie outside the level object, so the level hands them back when it goes.
void RecycleBombs(const std::vector<Ref<GameObject>>& dropped) {
  for (const Ref<GameObject>& bomb : dropped)
    if (GameObject* b = bomb.get(); b && !b->IsDestroying()) ObjectPool::RecycleObject(b);
}

// Velocity is set, not added: whatever hits the plane, it is back on course at the next frame.
void Fly(const Ref<Body>& plane, float vx) {
  if (Body* p = plane.get()) p->SetVelocity({vx, 0});
}

void ReflectBomber(FieldVisitor& v, Ref<Body>& Plane, std::string& boom, Ref<GameObject>& Pos) {
  v.Field("Plane", Plane);
  v.Field("boom", boom);
  v.Field("Pos", Pos);
}

}  // namespace

// ---- judgement-time detonation ---------------------------------------------------------------

class Level4 final : public Level {
  INK_COMPONENT(Level4)
 public:
  void Start() override { bombs = CollectBombs(*this); }
  void Playlevel() override { LockFigures(players); }
  void CheckVictory() override {
    AllAlive(*this);
    DetonateBombs(bombs);
  }

 private:
  std::vector<Ref<Boom>> bombs;
};
INK_REGISTER_COMPONENT(Level4);

class Level7 final : public Level {
  INK_COMPONENT(Level7)
 public:
  void Start() override { bombs = CollectBombs(*this); }
  void Playlevel() override { LockFigures(players); }
  void CheckVictory() override {
    AllAlive(*this);
    DetonateActiveBombs(bombs);
  }

 private:
  std::vector<Ref<Boom>> bombs;
};
INK_REGISTER_COMPONENT(Level7);

class Level11 final : public Level {
  INK_COMPONENT(Level11)
 public:
  void Start() override { bombs = CollectBombs(*this); }
  void CheckVictory() override {
    AllAlive(*this);
    DetonateBombs(bombs);
  }

 private:
  std::vector<Ref<Boom>> bombs;
};
INK_REGISTER_COMPONENT(Level11);

class Level17 final : public Level {
  INK_COMPONENT(Level17)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("boom", boom);
  }
  void Start() override { bombs = CollectBombs(*this); }
  // Thrown up and to the left, from a standstill.
  void Playlevel() override {
    Body* b = boom.get();
    if (!b) return;
    Arm(*b);
    b->SetVelocity({0, 0});
    b->AddForce({-1500, 1500});
  }
  void CheckVictory() override {
    AllAlive(*this);
    DetonateBombs(bombs);
  }

 private:
  Ref<Body> boom;
  std::vector<Ref<Boom>> bombs;
};
INK_REGISTER_COMPONENT(Level17);

// Won exactly when the enemy is dead and the character alive; `players` is not consulted.
class Level21 final : public Level {
  INK_COMPONENT(Level21)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Player", Player);
    v.Field("Enemy", Enemy);
  }
  void Start() override { bombs = CollectBombs(*this); }
  void CheckVictory() override {
    ink::Player* saved = Player.get();
    ink::Player* enemy = Enemy.get();
    _victory = saved && enemy && !enemy->Life && saved->Life;
    DetonateBombs(bombs);
  }

 private:
  Ref<ink::Player> Player;
  Ref<ink::Player> Enemy;
  std::vector<Ref<Boom>> bombs;
};
INK_REGISTER_COMPONENT(Level21);

class Level33 final : public Level {
  INK_COMPONENT(Level33)
 public:
  void Awake() override {
    Level::Awake();
    ListMadeKinematic(Rigidlists);
  }
  void Start() override { bombs = CollectBombs(*this); }
  void Playlevel() override { ReleaseList(Rigidlists); }
  void CheckVictory() override {
    AllAlive(*this);
    DetonateBombs(bombs);
  }

 private:
  std::vector<Ref<Boom>> bombs;
};
INK_REGISTER_COMPONENT(Level33);

class Level38 final : public Level {
  INK_COMPONENT(Level38)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("player", player);
  }
  void Start() override { bombs = CollectBombs(*this); }
  // The figure goes limp from its own root body outwards.
  void Playlevel() override {
    BaseUnlock(player);
    if (ink::Player* p = player.get(); p && p->stickman) p->stickman->UnLockRigibody();
  }
  void CheckVictory() override {
    AllConnected(*this);
    DetonateBombs(bombs);
  }

 private:
  Ref<ink::Player> player;
  std::vector<Ref<Boom>> bombs;
};
INK_REGISTER_COMPONENT(Level38);

// The listed characters are the ones that must perish.
class Level46 final : public Level {
  INK_COMPONENT(Level46)
 public:
  void Start() override { bombs = CollectBombs(*this); }
  void CheckVictory() override {
    AllDead(*this);
    DetonateBombs(bombs);
  }

 private:
  std::vector<Ref<Boom>> bombs;
};
INK_REGISTER_COMPONENT(Level46);

class Level49 final : public Level {
  INK_COMPONENT(Level49)
 public:
  void Start() override { bombs = CollectBombs(*this); }
  void CheckVictory() override {
    AllAlive(*this);
    DetonateBombs(bombs);
  }

 private:
  std::vector<Ref<Boom>> bombs;
};
INK_REGISTER_COMPONENT(Level49);

class Level98 final : public Level {
  INK_COMPONENT(Level98)
 public:
  void Start() override { bombs = CollectBombs(*this); }
  void Playlevel() override { LockFigures(players); }
  void CheckVictory() override {
    AllAlive(*this);
    DetonateActiveBombs(bombs);
  }

 private:
  std::vector<Ref<Boom>> bombs;
};
INK_REGISTER_COMPONENT(Level98);

// ---- bomber planes ---------------------------------------------------------------------------
// From the release on the plane flies at constant speed and drops a bomb at once and then every
// half second until the level object is destroyed; the verdict does not stop it.

// Every bomber level is the same script apart from the way the plane flies: one class template,
// each level its own type registered by its own name.
template <FixedName Name, FixedFloat Velocity>
class BomberLevel final : public Level {
  INK_NAMED_COMPONENT(BomberLevel, Name)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    ReflectBomber(v, Plane, boom, Pos);
  }
  void Playlevel() override {
    fly = true;
    StartRoutine(Boom());
  }
  void Update() override {
    if (fly) Fly(Plane, Velocity);
  }
  void OnDestroy() override { RecycleBombs(booms); }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Routine Boom() {
    while (fly) {
      if (!DropBomb(*this, boom, Pos, booms)) co_return;
      co_await WaitSeconds(kDropInterval);
    }
  }

  Ref<Body> Plane;
  bool fly = false;
  std::string boom;  // resource path of the pooled bomb
  std::vector<Ref<GameObject>> booms;
  Ref<GameObject> Pos;
};
using Level27 = BomberLevel<"Level27", kRight>;
using Level41 = BomberLevel<"Level41", kRight>;
using Level42 = BomberLevel<"Level42", kLeft>;
using Level43 = BomberLevel<"Level43", kLeft>;
using Level45 = BomberLevel<"Level45", kLeft>;
using Level52 = BomberLevel<"Level52", kLeft>;
using Level69 = BomberLevel<"Level69", kLeft>;
INK_REGISTER_COMPONENT(Level27);
INK_REGISTER_COMPONENT(Level41);
INK_REGISTER_COMPONENT(Level42);
INK_REGISTER_COMPONENT(Level43);
INK_REGISTER_COMPONENT(Level45);
INK_REGISTER_COMPONENT(Level52);
INK_REGISTER_COMPONENT(Level69);

// ---- thrown bombs ----------------------------------------------------------------------------

class Level71 final : public Level {
  INK_COMPONENT(Level71)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("boom", boom);
    v.Field("vongxoay", vongxoay);
  }
  // The spinner is set free and the bomb thrown up and to the right.
  void Playlevel() override {
    if (Body* spinner = vongxoay.get()) spinner->SetBodyType(BodyType::Dynamic);
    if (Body* b = OwnBody(boom, *this, "boom")) {
      b->SetSimulated(true);
      b->AddForce({1200, 1200});
    }
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<GameObject> boom;
  Ref<Body> vongxoay;
};
INK_REGISTER_COMPONENT(Level71);

// `boom` only drops; the other two are thrown apart.
class Level72 final : public Level {
  INK_COMPONENT(Level72)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("boom", boom);
    v.Field("boom2", boom2);
    v.Field("boom3", boom3);
  }
  void Playlevel() override {
    Body* b1 = OwnBody(boom, *this, "boom");
    Body* b2 = OwnBody(boom2, *this, "boom2");
    Body* b3 = OwnBody(boom3, *this, "boom3");
    for (Body* b : {b1, b2, b3})
      if (b) b->SetSimulated(true);
    if (b2) b2->AddForce({-1200, 1200});
    if (b3) b3->AddForce({1200, 1200});
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<GameObject> boom;
  Ref<GameObject> boom2;
  Ref<GameObject> boom3;
};
INK_REGISTER_COMPONENT(Level72);

class Level95 final : public Level {
  INK_COMPONENT(Level95)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("boom", boom);
  }
  void Playlevel() override {
    if (Body* b = OwnBody(boom, *this, "boom")) b->SetSimulated(true);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<GameObject> boom;
};
INK_REGISTER_COMPONENT(Level95);

}  // namespace ink
