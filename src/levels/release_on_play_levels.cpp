// The release-on-play levels: scripts made only of the shared release steps and verdict rules.
// Each class is one row of the level table; fields named in Reflect are template data. Levels
// whose scripts are the same are one class template, each level an alias under its own name.
#include "actors/player.h"
#include "actors/stick_man.h"
#include "flow/level.h"
#include "levels/level_family.h"
#include "platform/physics/body.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"

namespace ink {

// Lock figures; line rotation frozen. All alive.
class Level3 : public Level {
  INK_COMPONENT(Level3)
 public:
  void Playlevel() override {
    LockFigures(players);
    LineRotationFrozen();
  }
  void CheckVictory() override { AllAlive(*this); }
};
INK_REGISTER_COMPONENT(Level3);

// A rope drawn every frame from Knob to Ball, from the first frame on. Lock figures. All alive.
class Level6 : public Level {
  INK_COMPONENT(Level6)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Knob", Knob);
    v.Field("Ball", Ball);
  }
  void Awake() override {
    Level::Awake();
    if (Knob) line = Knob->GetComponent<LineRenderer>();
  }
  void Update() override {
    if (!line || !Knob || !Ball) return;
    if (line->positionCount() < 2) line->SetPositionCount(2);
    line->SetPosition(0, Knob->transform().position());
    line->SetPosition(1, Ball->transform().position());
  }
  void Playlevel() override { LockFigures(players); }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<GameObject> Knob;
  Ref<GameObject> Ball;
  Ref<LineRenderer> line;
};
INK_REGISTER_COMPONENT(Level6);

// Levels that only judge: nothing moves but what Rigidlists holds. All alive.
template <FixedName Name>
class JudgeOnlyLevel : public Level {
  INK_NAMED_COMPONENT(JudgeOnlyLevel, Name)
 public:
  void CheckVictory() override { AllAlive(*this); }
};
using Level9 = JudgeOnlyLevel<"Level9">;
using Level13 = JudgeOnlyLevel<"Level13">;
using Level23 = JudgeOnlyLevel<"Level23">;
using Level55 = JudgeOnlyLevel<"Level55">;
using Level61 = JudgeOnlyLevel<"Level61">;
using Level106 = JudgeOnlyLevel<"Level106">;
INK_REGISTER_COMPONENT(Level9);
INK_REGISTER_COMPONENT(Level13);
INK_REGISTER_COMPONENT(Level23);
INK_REGISTER_COMPONENT(Level55);
INK_REGISTER_COMPONENT(Level61);
INK_REGISTER_COMPONENT(Level106);

// Lock figures. All alive.
template <FixedName Name>
class LockFiguresLevel : public Level {
  INK_NAMED_COMPONENT(LockFiguresLevel, Name)
 public:
  void Playlevel() override { LockFigures(players); }
  void CheckVictory() override { AllAlive(*this); }
};
using Level15 = LockFiguresLevel<"Level15">;
using Level50 = LockFiguresLevel<"Level50">;
using Level107 = LockFiguresLevel<"Level107">;
INK_REGISTER_COMPONENT(Level15);
INK_REGISTER_COMPONENT(Level50);
INK_REGISTER_COMPONENT(Level107);

// The balloon goes on; each figure is locked and falls at half gravity. All alive.
class Level22 : public Level {
  INK_COMPONENT(Level22)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Ballon", Ballon);
  }
  void Playlevel() override {
    if (Ballon) Ballon->SetSimulated(true);
    for (const Ref<Player>& c : players) {
      LockPlayer(c);
      if (c && c->stickman) c->stickman->SetGravityScale(0.5f);
    }
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<Body> Ballon;
};
INK_REGISTER_COMPONENT(Level22);

// A seesaw: the ball weighs as much as all figures together. All alive.
class Level24 : public Level {
  INK_COMPONENT(Level24)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Ball", Ball);
  }
  void Awake() override {
    Level::Awake();
    HoldList(Rigidlists);
  }
  void Playlevel() override {
    SwitchOnList(Rigidlists);
    float total = 0;
    for (const Ref<Player>& c : players) {
      if (!c || !c->stickman) continue;
      StickMan& figure = *c->stickman;
      figure.LockRigibody();
      // Gravity of each body first, then the root unlocked, then the figure's own gravity last.
      for (Body* b : BodiesUnder(figure.gameObject())) {
        total += b->mass();
        b->SetGravityScale(1);
      }
      figure.UnlockBaseRigibody();
      figure.SetGravityScale(1);
    }
    if (Body* ball = Ball ? Ball->GetComponent<Body>() : nullptr) ball->SetMass(total);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<GameObject> Ball;
};
INK_REGISTER_COMPONENT(Level24);

// Base unlock, then lock, each figure in turn. All alive.
class Level25 : public Level {
  INK_COMPONENT(Level25)
 public:
  void Playlevel() override {
    for (const Ref<Player>& c : players) {
      BaseUnlock(c);
      LockPlayer(c);
    }
  }
  void CheckVictory() override { AllAlive(*this); }
};
INK_REGISTER_COMPONENT(Level25);

// Lock figures; the bodies of Rigs dynamic and simulated. All alive.
class Level28 : public Level {
  INK_COMPONENT(Level28)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Rigs", Rigs);
  }
  void Playlevel() override {
    LockFigures(players);
    ReleaseList(Rigs);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  std::vector<Ref<Body>> Rigs;
};
INK_REGISTER_COMPONENT(Level28);

// Release the list. All alive.
template <FixedName Name>
class ReleaseListLevel : public Level {
  INK_NAMED_COMPONENT(ReleaseListLevel, Name)
 public:
  void Playlevel() override { ReleaseList(Rigidlists); }
  void CheckVictory() override { AllAlive(*this); }
};
using Level29 = ReleaseListLevel<"Level29">;
using Level32 = ReleaseListLevel<"Level32">;
INK_REGISTER_COMPONENT(Level29);
INK_REGISTER_COMPONENT(Level32);

// The ball outweighs the figures by 60; its mass is set before anything is released. All alive.
class Level30 : public Level {
  INK_COMPONENT(Level30)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("ballbody", ballbody);
  }
  void Start() override { mass += FiguresMass(players); }
  void Playlevel() override {
    if (ballbody) ballbody->SetMass(mass + 60);
    ReleaseList(Rigidlists);
    LockFigures(players);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<Body> ballbody;
  float mass = 0;
};
INK_REGISTER_COMPONENT(Level30);

// Levels won by connecting every figure, without any release step.
template <FixedName Name>
class ConnectAllLevel : public Level {
  INK_NAMED_COMPONENT(ConnectAllLevel, Name)
 public:
  void CheckVictory() override { AllConnected(*this); }
};
using Level36 = ConnectAllLevel<"Level36">;
using Level44 = ConnectAllLevel<"Level44">;
using Level53 = ConnectAllLevel<"Level53">;
INK_REGISTER_COMPONENT(Level36);
INK_REGISTER_COMPONENT(Level44);
INK_REGISTER_COMPONENT(Level53);

// Lock the player. All connected.
class Level37 : public Level {
  INK_COMPONENT(Level37)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("player", player);
  }
  void Playlevel() override { LockPlayer(player); }
  void CheckVictory() override { AllConnected(*this); }

 private:
  Ref<Player> player;
};
INK_REGISTER_COMPONENT(Level37);

// The release only switches on Rigidlists. All connected.
class Level39 : public Level {
  INK_COMPONENT(Level39)
 public:
  void Playlevel() override {}
  void CheckVictory() override { AllConnected(*this); }
};
INK_REGISTER_COMPONENT(Level39);

// Each bar of Thanhgo gets a body of its own, mass 10, and falls; lock figures. All alive.
class Level48 : public Level {
  INK_COMPONENT(Level48)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Thanhgo", Thanhgo);
  }
  void Playlevel() override {
    for (const Ref<GameObject>& bar : Thanhgo) {
      if (!bar) continue;
      bar->AddComponent<Body>()->SetMass(10);
    }
    LockFigures(players);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  std::vector<Ref<GameObject>> Thanhgo;
};
INK_REGISTER_COMPONENT(Level48);

// List made dynamic. All alive.
class Level57 : public Level {
  INK_COMPONENT(Level57)
 public:
  void Playlevel() override { ListMadeDynamic(Rigidlists); }
  void CheckVictory() override { AllAlive(*this); }
};
INK_REGISTER_COMPONENT(Level57);

// Lock the player; the line weighs 200. All connected.
class Level64 : public Level {
  INK_COMPONENT(Level64)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("player", player);
  }
  void Playlevel() override {
    LockPlayer(player);
    LineMass(200);
  }
  void CheckVictory() override { AllConnected(*this); }

 private:
  Ref<Player> player;
};
INK_REGISTER_COMPONENT(Level64);

// The player's bodies keep their angle (rotation frozen before the lock); line mass 200.
// All connected.
class Level90 : public Level {
  INK_COMPONENT(Level90)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("player", player);
  }
  void Playlevel() override {
    if (player)
      for (Body* b : BodiesOf(player)) b->SetConstraints(Constraints::FreezeRotation);
    LockPlayer(player);
    LineMass(200);
  }
  void CheckVictory() override { AllConnected(*this); }

 private:
  Ref<Player> player;
};
INK_REGISTER_COMPONENT(Level90);

// The fridge drops; lock figures. All alive.
class Level91 : public Level {
  INK_COMPONENT(Level91)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("tulanh", tulanh);
  }
  void Playlevel() override {
    if (tulanh) tulanh->SetBodyType(BodyType::Dynamic);
    LockFigures(players);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<Body> tulanh;
};
INK_REGISTER_COMPONENT(Level91);

// The bodies under PlayerTF sink slowly: drag 3, half gravity; lock figures. All alive.
class Level97 : public Level {
  INK_COMPONENT(Level97)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("PlayerTF", PlayerTF);
  }
  void Playlevel() override {
    for (Body* b : BodiesUnder(PlayerTF.get())) {
      b->SetLinearDrag(3);
      b->SetAngularDrag(3);
      b->SetGravityScale(0.5f);
    }
    LockFigures(players);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<GameObject> PlayerTF;
};
INK_REGISTER_COMPONENT(Level97);

// Lock figures; lost as soon as one figure is connected.
class Level105 : public Level {
  INK_COMPONENT(Level105)
 public:
  void Playlevel() override { LockFigures(players); }
  void CheckVictory() override { NoneConnected(*this); }
};
INK_REGISTER_COMPONENT(Level105);

}  // namespace ink
