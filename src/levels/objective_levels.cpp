// Objective levels: each asks for something other than keeping everyone alive (bring two things
// together, keep off the mountain, let the bad ones die, fill a hand, light a television, hit the
// tank with the line) and judges it from the flags the characters and props keep.
#include <string>
#include <type_traits>
#include <vector>

#include "actors/ball.h"
#include "actors/dog.h"
#include "actors/house.h"
#include "actors/moutain.h"
#include "actors/player.h"
#include "actors/player_object.h"
#include "actors/stick_man.h"
#include "actors/tv_vs_odien.h"
#include "flow/level.h"
#include "levels/level_family.h"
#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/time/routine.h"

namespace ink {
namespace {

// The body on a field's own object (not on its children).
template <class T>
Body* OwnBody(const Ref<T>& field, const Component& script, const char* name) {
  T* target = field.get();
  if (!target) return nullptr;
  GameObject* object = nullptr;
  if constexpr (std::is_same_v<T, GameObject>)
    object = target;
  else
    object = target->gameObject();
  Body* body = object->template GetComponent<Body>();
  if (!body) Log::Error("level", script.TypeName(), ": ", name, " has no physics body");
  return body;
}

// "The hand holds more than one child": the cup and what came with it.
bool HandFull(const Player& p) { return p.Hand && p.Hand->childCount() > 1; }

bool Connected(const Ref<TVvsOdien>& end) { return end && end->connected; }

template <class C>
void SwitchOff(GameObject& root) {
  for (C* c : root.GetComponentsInChildren<C>()) c->SetEnabled(false);
}

}  // namespace

// All listed characters dead, the dog alive, and at least one cage switched off.
class Level56 final : public Level {
  INK_COMPONENT(Level56)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("dog", dog);
    v.Field("cages", cages);
  }
  void CheckVictory() override {
    AllDead(*this);
    Dog* d = dog.get();
    if (!d || !d->Life) _victory = false;
    int gone = 0;
    for (const Ref<GameObject>& cage : cages)
      if (cage && !cage->activeInHierarchy()) ++gone;
    if (gone == 0) _victory = false;
  }

 private:
  Ref<Dog> dog;
  std::vector<Ref<GameObject>> cages;
};
INK_REGISTER_COMPONENT(Level56);

// Every heart must be gone; the characters themselves are not judged.
class Level59 final : public Level {
  INK_COMPONENT(Level59)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("hearts", hearts);
    v.Field("player", player);
  }
  void Start() override {
    for (Body* b : BodiesUnder(player.get())) b->SetMass(1);
  }
  void Playlevel() override { LockFigures(players); }
  void CheckVictory() override {
    for (const Ref<GameObject>& heart : hearts) {
      if (heart && heart->activeInHierarchy()) {
        _victory = false;
        break;
      }
    }
  }

 private:
  std::vector<Ref<GameObject>> hearts;
  Ref<GameObject> player;
};
INK_REGISTER_COMPONENT(Level59);

// Two frozen figures slid apart on their own bodies; lost when the second went past x = 2.
class Level66 final : public Level {
  INK_COMPONENT(Level66)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Player1", Player1);
    v.Field("Player2", Player2);
  }
  void Playlevel() override {
    RemoveCollider();
    for (const Ref<Player>& c : players) {
      if (!c) continue;
      if (c->stickman) c->stickman->LockAllRigibody();
      if (Body* own = c->gameObject()->GetComponent<Body>()) {
        own->SetBodyType(BodyType::Dynamic);
        own->SetSimulated(true);
        own->SetGravityScale(1);
      }
    }
    if (Player1) Player1->AddForce({-50, 0});
    if (Player2) Player2->AddForce({50, 0});
  }
  void CheckVictory() override {
    Body* second = Player2.get();
    if (!second || second->position().x > 2) _victory = false;
  }

 private:
  // Circles, then polygons, then capsules, on each figure in turn.
  void RemoveCollider() {
    for (const Ref<Body>& figure : {Player1, Player2}) {
      if (!figure) continue;
      GameObject& root = *figure->gameObject();
      SwitchOff<CircleCollider>(root);
      SwitchOff<PolygonCollider>(root);
      SwitchOff<CapsuleCollider>(root);
    }
  }

  Ref<Body> Player1;
  Ref<Body> Player2;
};
INK_REGISTER_COMPONENT(Level66);

// The character hangs by its hinge from the release on.
class Level68 final : public Level {
  INK_COMPONENT(Level68)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("player", player);
  }
  void Start() override { LockPlayer(player); }
  void Playlevel() override {
    LockPlayer(player);
    Player* p = player.get();
    if (!p) return;
    if (HingeJoint* hinge = p->gameObject()->GetComponent<HingeJoint>())
      hinge->SetEnabled(true);
    else
      Log::Error("level", TypeName(), ": player has no hinge joint of its own");
  }
  void CheckVictory() override {
    Player* p = player.get();
    if (!p || !p->Life) _victory = false;
  }

 private:
  Ref<Player> player;
};
INK_REGISTER_COMPONENT(Level68);

// The characters must keep off the mountain; their lives are not consulted.
class Level74 final : public Level {
  INK_COMPONENT(Level74)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("moutain", moutain);
  }
  void Start() override { StartRoutine(StartCo()); }
  void Playlevel() override {
    if (Body* b = OwnBody(moutain, *this, "moutain")) b->SetBodyType(BodyType::Dynamic);
  }
  void CheckVictory() override {
    Moutain* m = moutain.get();
    if (!m || m->connected) _victory = false;
  }

 private:
  // One frame later, after every first-frame freeze of the level.
  Routine StartCo() {
    co_await WaitEndOfFrame();
    for (const Ref<Player>& c : players) {
      BaseUnlock(c);
      LockPlayer(c);
    }
  }

  Ref<Moutain> moutain;
};
INK_REGISTER_COMPONENT(Level74);

// One character to save, two to kill.
class Level86 final : public Level {
  INK_COMPONENT(Level86)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("player1", player1);
    v.Field("player2", player2);
    v.Field("player3", player3);
  }
  void CheckVictory() override {
    Player* saved = player1.get();
    Player* bad1 = player2.get();
    Player* bad2 = player3.get();
    if (!saved || !saved->Life) _victory = false;
    if (!bad1 || !bad2 || bad1->Life || bad2->Life) _victory = false;
  }

 private:
  Ref<Player> player1;
  Ref<Player> player2;
  Ref<Player> player3;
};
INK_REGISTER_COMPONENT(Level86);

class Level88 final : public Level {
  INK_COMPONENT(Level88)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("player", player);
  }
  void CheckVictory() override {
    Player* p = player.get();
    if (!p || !HandFull(*p)) _victory = false;
  }

 private:
  Ref<Player> player;
};
INK_REGISTER_COMPONENT(Level88);

class Level89 final : public Level {
  INK_COMPONENT(Level89)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("ball", ball);
    v.Field("ballbd", ballbd);
  }
  void Playlevel() override {
    if (Body* b = ballbd.get()) b->SetBodyType(BodyType::Dynamic);
  }
  void CheckVictory() override {
    Ball* b = ball.get();
    if (!b || !b->connected) _victory = false;
  }

 private:
  Ref<Ball> ball;
  Ref<Body> ballbd;
};
INK_REGISTER_COMPONENT(Level89);

// The line must join the television and the socket; then the screen lights up.
class Level92 final : public Level {
  INK_COMPONENT(Level92)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("tv", tv);
    v.Field("odien", odien);
    v.Field("Ontv", Ontv);
    v.Field("Manhinhtv", Manhinhtv);
  }
  void Playlevel() override { StartRoutine(lockDraw()); }
  void CheckVictory() override {
    if (!Connected(tv) || !Connected(odien)) {
      _victory = false;
      return;
    }
    if (SpriteRenderer* screen = Manhinhtv.get()) screen->sprite = Ontv;
  }

 private:
  // One frame later: the line floats where it was drawn.
  Routine lockDraw() {
    co_await WaitEndOfFrame();
    LineGravity(0);
  }

  Ref<TVvsOdien> tv;
  Ref<TVvsOdien> odien;
  std::string Ontv;  // sprite path of the lit screen
  Ref<SpriteRenderer> Manhinhtv;
};
INK_REGISTER_COMPONENT(Level92);

class Level93 final : public Level {
  INK_COMPONENT(Level93)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("playergood", playergood);
    v.Field("playerbad", playerbad);
  }
  void CheckVictory() override {
    Player* good = playergood.get();
    Player* bad = playerbad.get();
    if (!good || !bad) {
      _victory = false;
      return;
    }
    if (!good->connected) _victory = false;
    if (bad->Life) _victory = false;
    if (!good->Life) _victory = false;
  }

 private:
  Ref<Player> playergood;
  Ref<Player> playerbad;
};
INK_REGISTER_COMPONENT(Level93);

// The house's flag is tested once per listed character, so an empty `players` tests nothing.
class Level94 final : public Level {
  INK_COMPONENT(Level94)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("player", player);
    v.Field("house", house);
  }
  void Playlevel() override {
    LockPlayer(player);
    LineMass(200);
  }
  void CheckVictory() override {
    for (size_t i = 0; i < players.size(); ++i)
      if (!house || !house->connected) _victory = false;
  }

 private:
  Ref<Player> player;
  Ref<House> house;
};
INK_REGISTER_COMPONENT(Level94);

// The line must join the helicopter and the hanging person.
class Level96 final : public Level {
  INK_COMPONENT(Level96)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Helicopter", Helicopter);
    v.Field("Human", Human);
    v.Field("human", human);
  }
  void Start() override {
    for (Body* b : BodiesUnder(human.get())) b->SetBodyType(BodyType::Kinematic);
  }
  void Playlevel() override { LineGravity(0); }
  void CheckVictory() override {
    if (!Connected(Helicopter) || !Connected(Human)) _victory = false;
  }

 private:
  Ref<TVvsOdien> Helicopter;
  Ref<TVvsOdien> Human;
  Ref<GameObject> human;
};
INK_REGISTER_COMPONENT(Level96);

// Lost from the first frame; only the tank prop, hit by the line, sets the verdict back to won.
class Level102 final : public Level {
  INK_COMPONENT(Level102)
 public:
  void Start() override { _victory = false; }
  void Playlevel() override { LinePush({10000, 10000}); }
  void CheckVictory() override {}
};
INK_REGISTER_COMPONENT(Level102);

// Every character connected, alive, and holding at least two things in its hand.
class Level104 final : public Level {
  INK_COMPONENT(Level104)
 public:
  void CheckVictory() override {
    for (const Ref<Player>& c : players) {
      if (!c || !c->connected || !c->Life) {
        _victory = false;
        break;
      }
      if (!HandFull(*c)) _victory = false;
    }
  }
};
INK_REGISTER_COMPONENT(Level104);

class Level108 final : public Level {
  INK_COMPONENT(Level108)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("player", player);
  }
  void Playlevel() override {
    if (Body* b = OwnBody(player, *this, "player")) b->SetBodyType(BodyType::Dynamic);
  }
  void CheckVictory() override {
    PlayerObject* p = player.get();
    if (!p || !p->_life) _victory = false;
  }

 private:
  Ref<PlayerObject> player;
};
INK_REGISTER_COMPONENT(Level108);

}  // namespace ink
