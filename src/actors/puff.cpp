// Puffs on the play area.
#include "actors/puff.h"

#include "flow/game_play_controll.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace ink {

// Creates one object at the given point and copies the style into a particle effect on it. The
// parent is the object of the running GamePlayControll, or null when there is none. The caller
// gets the effect back and may adjust it further.
ParticleEffect* SpawnPuff(Scene& scene, const char* name, Vec2 at, const PuffStyle& style, int seed) {
  GameObject* parent = GamePlayControll::instance ? GamePlayControll::instance->gameObject() : nullptr;
  Scene::ConstructionScope scope(scene);
  GameObject* o = scene.CreateObject(name, parent);
  o->transform().SetPositionAndRotation2D(at, 0);
  auto* fx = o->AddComponent<ParticleEffect>();
  fx->seed = seed;
  // With looping off and a zero rate, the single burst below is the sole source of particles, so
  // style.count sets how many appear.
  fx->looping = false;
  fx->emissionRate = 0;
  fx->bursts = {ParticleBurst{0, style.count}};
  fx->lifetime = style.lifetime;
  fx->lifetimeVariation = style.lifetimeVariation;
  fx->duration = style.lifetime;
  fx->speed = style.speed;
  fx->speedVariation = style.speedVariation;
  fx->spread = style.spread;
  fx->direction = style.direction;
  fx->drag = style.drag;
  fx->gravity = style.gravity;
  fx->startSize = style.startSize;
  fx->endSize = style.endSize;
  fx->startColor = style.startColor;
  fx->endColor = style.endColor;
  fx->shape = style.shape;
  fx->additive = style.additive;
  fx->sortingOrder = style.sortingOrder;
  return fx;
}

}  // namespace ink
