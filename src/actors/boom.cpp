// The bomb's contact rules, its two timed routines and the push law.
#include "actors/boom.h"

#include <cmath>
#include <cstdint>

#include "actors/player.h"
#include "actors/stick_man.h"
#include "actors/tags.h"
#include "flow/flow_hooks.h"
#include "platform/physics/body.h"
#include "platform/physics/contact.h"
#include "platform/render/animation_player.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {

INK_REGISTER_COMPONENT(Boom);

namespace {

constexpr float kFuse = 0.25f;        // seconds from going off to the sound, and on to the push
constexpr float kMinPush = 50000.0f;  // the weakest push, mass x world units / s^2
constexpr int64_t kFirstStep = 2000;  // first multiplier tried, and the step between tries
constexpr int64_t kStep = 1000;
// Below this distance (world units) the target counts as standing on the bomb: there is no
// direction to push it in, and the multiplier search would never end.
constexpr float kOnTheBomb = 1e-3f;

// The body a push acts on: the target's own, else the first one below it.
Body* BodyOf(GameObject& target) {
  if (Body* own = target.GetComponent<Body>()) return own;
  return target.GetComponentInChildren<Body>();
}

}  // namespace

void Boom::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("BoomAnim", BoomAnim);
}

void Boom::OnContactBegin(const Contact& contact) {
  GameObject* other = contact.other;
  if (!other) return;
  if (other->CompareTag(tags::Player)) {
    StartRoutine(AddForce(Ref<GameObject>(other)));
  } else if (other->CompareTag(tags::ActiveBoom)) {
    for (Player* player : scene().FindObjectsOfType<Player>()) {
      player->Life = false;
      if (player->stickman) player->stickman->UnLockRigibody();
      StartRoutine(AddForce(Ref<GameObject>(player->gameObject())));
    }
  }
}

void Boom::Explose() { ExploseCo = StartRoutine(ExPloseIE()); }

Routine Boom::ExPloseIE() {
  if (exPlosed) co_return;
  if (BoomAnim) BoomAnim->speed = 1;
  co_await WaitSeconds(kFuse);
  PlayBoom();
  StopFuse();
}

Routine Boom::AddForce(Ref<GameObject> collision) {
  exPlosed = true;
  if (BoomAnim) BoomAnim->speed = 1;
  if (Body* own = gameObject()->GetComponent<Body>()) own->SetSimulated(false);
  co_await WaitSeconds(kFuse);

  PlayBoom();
  co_await WaitSeconds(kFuse);

  if (GameObject* target = collision.get()) {
    if (Body* body = BodyOf(*target)) {
      const Vec3 t = target->transform().position();
      const Vec3 b = transform().position();
      body->AddForce(PushVector({t.x - b.x, t.y - b.y}));
    }
  }
  StopRoutine(ExploseCo);
  StopFuse();
}

Vec2 Boom::PushVector(Vec2 d) {
  const float length = d.Length();
  if (!std::isfinite(length)) return {};
  if (length < kOnTheBomb) return {0, kMinPush};
  // Same result as trying 2000, 3000, 4000, ... in turn, without walking there one step at a time:
  // start near the answer, then settle it with the same float test the walk would make.
  auto reaches = [d](int64_t k) { return (d * static_cast<float>(k)).Length() >= kMinPush; };
  int64_t k = static_cast<int64_t>(std::ceil(kMinPush / (static_cast<float>(kStep) * length))) * kStep;
  if (k < kFirstStep) k = kFirstStep;
  while (!reaches(k)) k += kStep;
  while (k > kFirstStep && reaches(k - kStep)) k -= kStep;
  return d * static_cast<float>(k);
}

void Boom::PlayBoom() {
  if (SoundBoard* sound = FlowHooks::Sound(scene())) sound->PlaySound("boom");
}

void Boom::StopFuse() {
  if (ParticleEffect* fuse = gameObject()->GetComponentInChildren<ParticleEffect>()) fuse->Stop();
}

}  // namespace ink
