// ParticleEffect: a small particle system for fuse sparks, muzzle flashes and explosion bursts.
// Emits at a rate and in bursts over a cycle of `duration` seconds (repeated while looping);
// each particle flies from the emitter in a cone, falls with `gravity`, slows with `drag`, and
// goes from the start size and colour to the end ones over its life. Random draws come from the
// effect's own generator, seeded from the scene's random generator (or from `seed`), so a seeded
// scene replays the same particles.
#pragma once
#include <vector>

#include "platform/core/random.h"
#include "platform/render/renderer.h"

namespace ink {

enum class ParticleShape { Circle, Square };

}  // namespace ink

INK_ENUM_NAMES(ink::ParticleShape, "Circle", "Square");

namespace ink {

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
  void Reflect(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("count", count);
  }
};

class ParticleEffect : public Renderer {
  INK_COMPONENT(ParticleEffect)
 public:
  bool playOnAwake = true;
  bool looping = true;
  float duration = 1;       // one cycle, seconds
  float emissionRate = 10;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  int maxParticles = 200;
  float lifetime = 1;           // seconds
  float lifetimeVariation = 0;  // 0..1: lifetime times (1 - v .. 1)
  float speed = 2;              // world units per second
  float speedVariation = 0;     // 0..1
  float direction = 90;         // degrees from the object's x axis (90: up)
  float spread = 30;            // full cone angle, degrees (360: all round)
  float emitRadius = 0;         // particles start within this distance of the object
  Vec2 gravity{0, 0};           // world units per second squared
  float drag = 0;               // share of speed lost per second
  float startSize = 0.2f;       // world units
  float endSize = 0;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  float rotationSpeed = 0;  // squares spin up to this many degrees per second either way
  ParticleShape shape = ParticleShape::Circle;
  bool additive = false;   // glow: colours add up where particles overlap
  bool worldSpace = true;  // false: particles move with the object
  int seed = 0;            // non-zero: fixed seed instead of one from the scene

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Draw(DrawContext& ctx) override;

  void Play();   // restarts the cycle and emits
  void Stop();   // stops emitting; live particles finish their lives
  void Clear();  // removes live particles
  void Emit(int count);
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  // Advances the simulation; the RenderSystem calls it in the Animate phase.
  void Simulate(float dt);

  struct Particle {
    Vec2 position, velocity;
    float age = 0, life = 1, rotation = 0, spin = 0;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  Vec2 Origin() const;
  float BaseAngle() const;
  void Spawn(Vec2 origin, float baseAngle);

  std::vector<Particle> particles_;
  Random random_;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  size_t nextBurst_ = 0;
};

}  // namespace ink
