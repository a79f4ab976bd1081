// The aimed-shot levels: a bullet or an arrow drifts towards the characters from the first frame
// (the pre-aim) and is shot at them at the release. All are judged "all alive".
#include "actors/player.h"
#include "flow/level.h"
#include "levels/level_family.h"
#include "platform/physics/body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"

namespace ink {

namespace {

// Ready, then the aimed push at the characters; nothing when the template lost its projectile.
void Shoot(const Ref<Body>& projectile, const Level& level, float factor, float lift) {
  if (!projectile) return;
  Ready(*projectile, level);
  AimedPush(*projectile, level.players, factor, lift);
}

void ShootRandomLift(const Ref<Body>& projectile, const Level& level, float factor) {
  if (!projectile) return;
  Ready(*projectile, level);
  AimedPushRandomLift(*projectile, level, factor);
}

}  // namespace

// Pre-aim 20 and show the hint; "gunshot", shot 700.
class Level1 : public Level {
  INK_COMPONENT(Level1)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Bullet", Bullet);
  }
  void Start() override {
    Shoot(Bullet, *this, 20, 1);
    ShowHint(*this);
  }
  void Playlevel() override {
    PlaySound(*this, "gunshot");
    Shoot(Bullet, *this, 700, 1);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<Body> Bullet;
};
INK_REGISTER_COMPONENT(Level1);

// The plain aimed shot: pre-aim on the first frame, then the sound and the shot at the release,
// both aimed one unit above the characters. Only the factors and the sound differ from level to
// level: one class template, each level its own type under its own name.
template <FixedName Name, FixedFloat PreAim, FixedName Sound, FixedFloat Shot>
class AimedShotLevel : public Level {
  INK_NAMED_COMPONENT(AimedShotLevel, Name)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Bullet", Bullet);
  }
  void Start() override { Shoot(Bullet, *this, PreAim, 1); }
  void Playlevel() override {
    PlaySound(*this, Sound.text);
    Shoot(Bullet, *this, Shot, 1);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<Body> Bullet;
};
using Level8 = AimedShotLevel<"Level8", 20.0f, "gunshot", 700.0f>;
using Level67 = AimedShotLevel<"Level67", 20.0f, "gunshot", 700.0f>;
using Level10 = AimedShotLevel<"Level10", 1.0f, "arow", 70.0f>;
using Level18 = AimedShotLevel<"Level18", 10.0f, "gunshot", 1000.0f>;
using Level63 = AimedShotLevel<"Level63", 10.0f, "gunshot", 1000.0f>;
using Level65 = AimedShotLevel<"Level65", 10.0f, "gunshot", 1000.0f>;
INK_REGISTER_COMPONENT(Level8);
INK_REGISTER_COMPONENT(Level67);
INK_REGISTER_COMPONENT(Level10);
INK_REGISTER_COMPONENT(Level18);
INK_REGISTER_COMPONENT(Level63);
INK_REGISTER_COMPONENT(Level65);

// A thrust instead of a push: aimed once at the release (the last character sets it), then
// added every frame.
class Level12 : public Level {
  INK_COMPONENT(Level12)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Bullet", Bullet);
  }
  void Playlevel() override {
    if (!Bullet) return;
    Ready(*Bullet, *this);
    Vec3 b = Bullet->transform().position();
    for (const Ref<Player>& c : players) {
      if (!c) continue;
      Vec3 p = c->transform().position();
      force = Vec3{(p.x - b.x) * 20, (p.y + 1 - b.y) * 20, (p.z - b.z) * 20};
    }
    _play = true;
  }
  void Update() override {
    if (_play && Bullet) Bullet->AddForce({force.x, force.y});
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<Body> Bullet;
  bool _play = false;
  Vec3 force{};
};
INK_REGISTER_COMPONENT(Level12);

// Two bullets pushed straight to the right: a nudge of 5 on the first frame, 1000 at the release.
class Level14 : public Level {
  INK_COMPONENT(Level14)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Bullet", Bullet);
    v.Field("Bullet2", Bullet2);
  }
  void Start() override {
    PushRight(Bullet, 5);
    PushRight(Bullet2, 5);
  }
  void Playlevel() override {
    PlaySound(*this, "gunshot");
    PushRight(Bullet, 1000);
    PushRight(Bullet2, 1000);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  void PushRight(const Ref<Body>& b, float x) {
    if (!b) return;
    Ready(*b, *this);
    b->AddForce({x, 0});
  }
  Ref<Body> Bullet;
  Ref<Body> Bullet2;
};
INK_REGISTER_COMPONENT(Level14);

// A row of arrows, each aimed with a fresh random lift: pre-aim 1; "arow" once, shot 100.
class Level20 : public Level {
  INK_COMPONENT(Level20)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("bullets", bullets);
  }
  void Start() override {
    for (const Ref<Body>& b : bullets) ShootRandomLift(b, *this, 1);
  }
  void Playlevel() override {
    PlaySound(*this, "arow");
    for (const Ref<Body>& b : bullets) ShootRandomLift(b, *this, 100);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  std::vector<Ref<Body>> bullets;
};
INK_REGISTER_COMPONENT(Level20);

// A row of arrows aimed at the characters' origins, with no pre-aim: "arow" once, shot 100.
class Level26 : public Level {
  INK_COMPONENT(Level26)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("bullets", bullets);
  }
  void Playlevel() override {
    PlaySound(*this, "arow");
    for (const Ref<Body>& b : bullets) Shoot(b, *this, 100, 0);
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  std::vector<Ref<Body>> bullets;
};
INK_REGISTER_COMPONENT(Level26);

// Three arrows, each at its own target object: pre-aim 1, shot 50; "arow" after the three shots.
class Level35 : public Level {
  INK_COMPONENT(Level35)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("Bullet", Bullet);
    v.Field("Bullet2", Bullet2);
    v.Field("Bullet3", Bullet3);
    v.Field("Player", Player);
    v.Field("Player2", Player2);
    v.Field("Player3", Player3);
  }
  void Start() override {
    Startup(Bullet, Player);
    Startup(Bullet2, Player2);
    Startup(Bullet3, Player3);
  }
  void Playlevel() override {
    PlayUp(Bullet, Player);
    PlayUp(Bullet2, Player2);
    PlayUp(Bullet3, Player3);
    PlaySound(*this, "arow");
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  void Startup(const Ref<Body>& bullet, const Ref<GameObject>& target) { ShootAt(bullet, target, 1); }
  void PlayUp(const Ref<Body>& bullet, const Ref<GameObject>& target) { ShootAt(bullet, target, 50); }
  void ShootAt(const Ref<Body>& bullet, const Ref<GameObject>& target, float factor) {
    if (!bullet) return;
    Ready(*bullet, *this);
    if (target) AimedPushAt(*bullet, *target, factor, 1);
  }

  Ref<Body> Bullet;
  Ref<Body> Bullet2;
  Ref<Body> Bullet3;
  // Aiming points only; not characters.
  Ref<GameObject> Player;
  Ref<GameObject> Player2;
  Ref<GameObject> Player3;
};
INK_REGISTER_COMPONENT(Level35);

// A lob up and to the left.
class Level58 : public Level {
  INK_COMPONENT(Level58)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("bullet", bullet);
  }
  void Playlevel() override {
    if (!bullet) return;
    bullet->SetGravityScale(1);
    bullet->SetVelocity({-5, 5});
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Ref<Body> bullet;
};
INK_REGISTER_COMPONENT(Level58);

}  // namespace ink
