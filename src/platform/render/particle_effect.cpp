// ParticleEffect: emission over cycles, simple ballistic motion, and quads for drawing.
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/render/texture_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {

// Keeps a pool of particles that Simulate ages, moves and refills, and Draw turns into one quad
// each. Play starts a cycle, and Simulate walks it in steps, calling Spawn for bursts and for the
// steady rate; Emit calls Spawn directly, whether or not a cycle is running. The random generator
// is seeded in Awake and then used by each Spawn, so the order of its draws decides how a given
// seed looks.
INK_REGISTER_COMPONENT(ParticleEffect);

void ParticleEffect::Reflect(FieldVisitor& v) {
  Renderer::Reflect(v);
  v.Field("playOnAwake", playOnAwake);
  v.Field("looping", looping);
  v.Field("duration", duration);
  v.Field("emissionRate", emissionRate);
  v.Field("bursts", bursts);
  v.Field("maxParticles", maxParticles);
  v.Field("lifetime", lifetime);
  v.Field("lifetimeVariation", lifetimeVariation);
  v.Field("speed", speed);
  v.Field("speedVariation", speedVariation);
  v.Field("direction", direction);
  v.Field("spread", spread);
  v.Field("emitRadius", emitRadius);
  v.Field("gravity", gravity);
  v.Field("drag", drag);
  v.Field("startSize", startSize);
  v.Field("endSize", endSize);
  v.Field("startColor", startColor);
  v.Field("endColor", endColor);
  v.Field("rotationSpeed", rotationSpeed);
  v.Field("shape", shape);
  v.Field("additive", additive);
  v.Field("worldSpace", worldSpace);
  v.Field("seed", seed);
}

void ParticleEffect::Awake() {
  // One draw from the scene's generator per effect, so the scene's own sequence does not depend
  // on how many particles are emitted later.
  uint64_t s =
      seed != 0 ? static_cast<uint64_t>(seed) : static_cast<uint64_t>(scene().random().Range(1, 1 << 30));
  random_.Seed(s);
  if (playOnAwake) Play();
}

// Restarts the cycle but leaves live particles alone. Simulate walks the bursts with a single
// index, so they must be in time order; bursts changed later are not sorted again until the next
// Play.
void ParticleEffect::Play() {
  emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  nextBurst_ = 0;
  std::stable_sort(bursts.begin(), bursts.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleEffect::Stop() { emitting_ = false; }
void ParticleEffect::Clear() { particles_.clear(); }

Vec2 ParticleEffect::Origin() const { return worldSpace ? transform().position().xy() : Vec2{}; }
// Local particles leave out the object's rotation here because Draw applies its matrix to their
// positions; adding it would turn them twice.
float ParticleEffect::BaseAngle() const { return direction + (worldSpace ? transform().rotation2D() : 0.0f); }

void ParticleEffect::Emit(int count) {
  Vec2 origin = Origin();
  float base = BaseAngle();
  for (int i = 0; i < count; ++i) Spawn(origin, base);
}

void ParticleEffect::Spawn(Vec2 origin, float baseAngle) {
  // A full pool drops the particle before any random draw. Simulate still counts it as emitted, so
  // it is not made up for later.
  if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) return;
  Particle p;
  float a = (baseAngle + random_.Range(-0.5f, 0.5f) * std::clamp(spread, 0.0f, 360.0f)) * kDeg2Rad;
  // Variation only slows particles down: speed 10, variation 0.3 and a draw of 0.5 give 8.5.
  float sp = speed * (1.0f - math::Clamp01(speedVariation) * random_.Value());
  p.velocity = {std::cos(a) * sp, std::sin(a) * sp};
  p.position = origin;
  if (emitRadius > 0) {
    // The square root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area.
    float ra = random_.Range(0.0f, 2 * kPi), rr = emitRadius * std::sqrt(random_.Value());
    p.position += Vec2{std::cos(ra) * rr, std::sin(ra) * rr};
  }
  // The lower limit keeps the division by life in Draw valid.
  p.life = std::max(lifetime * (1.0f - math::Clamp01(lifetimeVariation) * random_.Value()), 1e-3f);
  p.rotation = random_.Range(0.0f, 360.0f);
  p.spin = random_.Range(-1.0f, 1.0f) * rotationSpeed;
  particles_.push_back(p);
}

void ParticleEffect::Simulate(float dt) {
  if (!(dt > 0)) return;
  // Age and move the live particles.
  float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
  for (Particle& p : particles_) {
    p.age += dt;
    // Drag 2 over 0.1 s keeps 0.8 of the velocity. The factor stops at 0, so a long frame halts a
    // particle rather than reversing it.
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
      particles_.end());
  // Placed after the ageing so that particles already out finish their lives after Stop.
  if (!emitting_) return;
  Vec2 origin = Origin();
  float base = BaseAngle();
  float cycle = std::max(duration, 1e-3f);
  float remaining = dt;
  // Walk through cycle ends so bursts and the rate are exact across frames of any length.
  while (remaining > 0 && emitting_) {
    // A step never crosses a cycle end: at 0.9 of a 1 s looping cycle, a 0.3 s frame becomes steps
    // of 0.1 and 0.2.
    float step = std::min(remaining, cycle - cycleTime_);
    float end = cycleTime_ + step;
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) {
      for (int i = 0; i < bursts[nextBurst_].count; ++i) Spawn(origin, base);
      ++nextBurst_;
    }
    // Fractions carry over between frames: at rate 10, two frames of 0.05 s add 0.5 each and yield
    // one particle.
    emitDebt_ += std::max(emissionRate, 0.0f) * step;
    while (emitDebt_ >= 1.0f) {
      Spawn(origin, base);
      emitDebt_ -= 1.0f;
    }
    cycleTime_ = end;
    remaining -= step;
    if (cycleTime_ >= cycle - 1e-6f) {
      if (looping) {
        cycleTime_ = 0;
        nextBurst_ = 0;
      } else {
        emitting_ = false;
      }
    }
  }
}

void ParticleEffect::Draw(DrawContext& ctx) {
  if (particles_.empty()) return;
  Mat4 m;
  if (!worldSpace) m = ctx.DrawMatrix(*gameObject());
  BlendMode blend = additive ? BlendMode::Additive : BlendMode::Alpha;
  TextureHandle disc = shape == ParticleShape::Circle ? ctx.textures.Disc() : TextureHandle{};
  for (const Particle& p : particles_) {
    float t = math::Clamp01(p.age / p.life);
    // Half the side in pixels. Only the centre goes through the object's matrix, so its scale does
    // not change this size.
    float half = std::max(math::Lerp(startSize, endSize, t), 0.0f) * 0.5f * ctx.pixelsPerUnit;
    if (half < 0.05f) continue;
    Color c = Color::Lerp(startColor, endColor, t);
    if (c.a <= 0.002f) continue;
    Vec2 at = ctx.ToScreen(worldSpace ? Vec3(p.position) : m.MultiplyPoint(Vec3(p.position)));
    Vec2 q[4];
    if (shape == ParticleShape::Square && p.rotation != 0) {
      // Screen y points down, so a world turn is the opposite turn on screen.
      float a = -p.rotation * kDeg2Rad, cs = std::cos(a) * half, sn = std::sin(a) * half;
      // Half-side vectors of the turned square. At 90 degrees ax is (0, -half) and ay is (half,
      // 0), so the top-left corner moves to the bottom-left, a counter-clockwise turn on screen.
      Vec2 ax{cs, sn}, ay{-sn, cs};
      q[0] = at - ax - ay;
      q[1] = at + ax - ay;
      q[2] = at + ax + ay;
      q[3] = at - ax + ay;
    } else {
      q[0] = {at.x - half, at.y - half};
      q[1] = {at.x + half, at.y - half};
      q[2] = {at.x + half, at.y + half};
      q[3] = {at.x - half, at.y + half};
    }
    ctx.list.AddQuad(q, c, disc, nullptr, blend);
  }
}

}  // namespace ink
