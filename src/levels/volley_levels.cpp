// The volley levels: from the release on, each gun fires its list of bullets one every quarter
// second. All are judged "all alive".
#include "actors/player.h"
#include "flow/level.h"
#include "levels/level_family.h"
#include "platform/physics/body.h"
#include "platform/physics/joint.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"

namespace ink {

namespace {

// The first frame of every volley level: each bullet of each list readied, no force yet.
void ReadyAll(const std::vector<Ref<Body>>& bullets, const Level& level) {
  for (const Ref<Body>& b : bullets)
    if (b) Ready(*b, level);
}

constexpr bool kFirstGun = true;
constexpr bool kOtherGun = false;

}  // namespace

// One gun at the characters, factor 1000.
class Level75 : public Level {
  INK_COMPONENT(Level75)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("bullets", bullets);
  }
  void Start() override { ReadyAll(bullets, *this); }
  void Playlevel() override { StartRoutine(Fire()); }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Routine Fire() { return VolleyAtCharacters(*this, bullets, 1000, kFirstGun); }
  std::vector<Ref<Body>> bullets;
};
INK_REGISTER_COMPONENT(Level75);

// Two guns at the characters side by side, factor 500.
class Level78 : public Level {
  INK_COMPONENT(Level78)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("bullets", bullets);
    v.Field("bullets2", bullets2);
  }
  void Start() override {
    ReadyAll(bullets, *this);
    ReadyAll(bullets2, *this);
  }
  void Playlevel() override {
    StartRoutine(Fire());
    StartRoutine(Fire2());
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Routine Fire() { return VolleyAtCharacters(*this, bullets, 500, kFirstGun); }
  Routine Fire2() { return VolleyAtCharacters(*this, bullets2, 500, kOtherGun); }
  std::vector<Ref<Body>> bullets;
  std::vector<Ref<Body>> bullets2;
};
INK_REGISTER_COMPONENT(Level78);

// Three guns at the characters side by side, factor 500.
class Level80 : public Level {
  INK_COMPONENT(Level80)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("bullets", bullets);
    v.Field("bullets2", bullets2);
    v.Field("bullets3", bullets3);
  }
  void Start() override {
    ReadyAll(bullets, *this);
    ReadyAll(bullets2, *this);
    ReadyAll(bullets3, *this);
  }
  void Playlevel() override {
    StartRoutine(Fire());
    StartRoutine(Fire2());
    StartRoutine(Fire3());
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Routine Fire() { return VolleyAtCharacters(*this, bullets, 500, kFirstGun); }
  Routine Fire2() { return VolleyAtCharacters(*this, bullets2, 500, kOtherGun); }
  Routine Fire3() { return VolleyAtCharacters(*this, bullets3, 500, kOtherGun); }
  std::vector<Ref<Body>> bullets;
  std::vector<Ref<Body>> bullets2;
  std::vector<Ref<Body>> bullets3;
};
INK_REGISTER_COMPONENT(Level80);

// Two tanks fire at two fixed points, the second 0.1 s behind, while a character hangs from a
// rope drawn every frame. When the character dies the rope vanishes and lets go of it.
class Level82 : public Level {
  INK_COMPONENT(Level82)
 public:
  void Reflect(FieldVisitor& v) override {
    Level::Reflect(v);
    v.Field("bullets", bullets);
    v.Field("bullets2", bullets2);
    v.Field("Hand", Hand);
    v.Field("thanhxa", thanhxa);
    v.Field("player", player);
    v.Field("distanceJoint", distanceJoint);
    v.Field("tank1target", tank1target);
    v.Field("tank2target", tank2target);
  }
  void Awake() override {
    Level::Awake();
    if (thanhxa) line = thanhxa->GetComponent<LineRenderer>();
  }
  void Start() override {
    ReadyAll(bullets, *this);
    ReadyAll(bullets2, *this);
    StartRoutine(UnlockPlayer());
  }
  void Update() override {
    if (!line) return;
    if (line->positionCount() < 2) line->SetPositionCount(2);
    if (player && player->Life) {
      if (thanhxa) line->SetPosition(0, thanhxa->transform().position());
      if (Hand) line->SetPosition(1, Hand->transform().position());
    } else {
      if (distanceJoint) distanceJoint->SetEnabled(false);
      line->SetPosition(0, Vec3{});
      line->SetPosition(1, Vec3{});
    }
  }
  void Playlevel() override {
    StartRoutine(Fire());
    StartRoutine(Fire2());
  }
  void CheckVictory() override { AllAlive(*this); }

 private:
  Routine Fire() { return VolleyAtPoint(*this, bullets, tank1target, 500, 0, kFirstGun); }
  Routine Fire2() { return VolleyAtPoint(*this, bullets2, tank2target, 500, 0.1f, kOtherGun); }
  // One frame later, so the lock comes after every first-frame freeze of the level.
  Routine UnlockPlayer() {
    co_await WaitEndOfFrame();
    LockFigures(players);
  }

  std::vector<Ref<Body>> bullets;
  std::vector<Ref<Body>> bullets2;
  Ref<GameObject> Hand;
  Ref<GameObject> thanhxa;
  Ref<LineRenderer> line;
  Ref<Player> player;
  Ref<DistanceJoint> distanceJoint;
  Ref<GameObject> tank1target;
  Ref<GameObject> tank2target;
};
INK_REGISTER_COMPONENT(Level82);

}  // namespace ink
