// One-shot particle bursts that characters and hazards leave behind (a death, a hit). A puff sits
// on the play area beside the level copy: the next move clears it, level scripts never meet it in
// their own tree, and a projectile that vanishes does not take its puff along. Each puff draws
// from its own seed, never from the scene's generator, so it cannot change what a level draws next.
#pragma once
#include "platform/core/math.h"
#include "platform/render/particle_effect.h"

namespace ink {

class Scene;

struct PuffStyle {
  int count = 12;
  float lifetime = 0.5f;  // seconds
  float lifetimeVariation = 0.4f;
  float speed = 2;  // world units per second
  float speedVariation = 0.5f;
  float spread = 360;    // degrees
  float direction = 90;  // degrees from +x
  float drag = 0;
  Vec2 gravity{};
  float startSize = 0.1f, endSize = 0;
  Color startColor = Color::White(), endColor{1, 1, 1, 0};
  ParticleShape shape = ParticleShape::Circle;
  bool additive = false;
  int sortingOrder = 15;
};

// Emits `style` once at `at` (world units) under an object named `name`.
ParticleEffect* SpawnPuff(Scene& scene, const char* name, Vec2 at, const PuffStyle& style, int seed);

}  // namespace ink
