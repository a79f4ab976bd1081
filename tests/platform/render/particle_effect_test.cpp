// ParticleEffect: bursts and rate, lifetime, Stop, gravity, the cap, drawing, and replaying the
// same particles from the same seed.
#include "platform/render/particle_effect.h"

#include <gtest/gtest.h>

#include "platform/render/render_system.h"
#include "scene_fixture.h"

using namespace ink;

namespace {

// Steps a scene at a fixed sixtieth of a second and checks the particles left behind, so counts
// and positions follow from frame numbers and seeds rather than from real time. `World` builds a
// scene with one emitter, tests adjust its fields, and `Run` advances it before particles are
// read. The drawing fixture instead emits a single motionless particle by hand and checks pixels
// around it.
constexpr float kDt = 1.0f / 60.0f;

// The scene's random source is seeded before the effect is created, so nothing can draw a number
// from an unseeded source. Two worlds with equal seeds and equal frame counts can then be compared
// exactly.
struct World {
  Scene scene;
  ParticleEffect* fx = nullptr;
  explicit World(uint64_t seed, bool fixedSeed = false) {
    scene.random().Seed(seed);
    scene.AddSystem<RenderSystem>();
    GameObject* o = scene.CreateObject("fx");
    o->transform().SetLocalPosition({1, 2, 0});
    Scene::ConstructionScope building(scene);  // fields before Awake, as templates do
    fx = o->AddComponent<ParticleEffect>();
    fx->emissionRate = 40;
    fx->bursts = {{0, 15}};
    fx->spread = 120;
    fx->speed = 3;
    fx->speedVariation = 0.5f;
    fx->lifetime = 2;
    fx->lifetimeVariation = 0.3f;
    fx->gravity = {0, -9.81f};
    fx->emitRadius = 0.2f;
    if (fixedSeed) fx->seed = 99;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) scene.Frame(kDt);
  }
};

TEST(ParticleEffect, TheSameSeedGivesTheSameParticles) {
  World a(7), b(7), c(8);
  a.Run(45);
  b.Run(45);
  c.Run(45);
  ASSERT_EQ(a.fx->particleCount(), b.fx->particleCount());
  ASSERT_GT(a.fx->particleCount(), 20);
  bool allSame = true, anyDifferent = false;
  for (int i = 0; i < a.fx->particleCount(); ++i) {
    allSame &= a.fx->particles()[i].position == b.fx->particles()[i].position;
    // A different seed may leave a different number of particles alive, so the index is checked
    // against the third world's own count.
    if (i < c.fx->particleCount())
      anyDifferent |= !(a.fx->particles()[i].position == c.fx->particles()[i].position);
  }
  EXPECT_TRUE(allSame);
  EXPECT_TRUE(anyDifferent) << "another scene seed gives other particles";
  // A fixed seed on the effect wins over the scene's.
  World d(1, true), e(2, true);
  d.Run(10);
  e.Run(10);
  EXPECT_EQ(d.fx->particles()[3].position, e.fx->particles()[3].position);
}

TEST(ParticleEffect, BurstAtTheStartThenTheRateUntilTheCycleEnds) {
  World w(3);
  w.fx->looping = false;
  w.fx->duration = 0.5f;
  w.fx->lifetime = 5;
  w.Run(1);
  EXPECT_EQ(w.fx->particleCount(), 15);  // the burst, and 40/s x 1/60 s is not a whole particle yet
  // One second has now passed, but emission ends at 0.5 s: 40 x 0.5 = 20 particles on top of the
  // burst. The lifetime of 5 keeps deaths out of the count.
  w.Run(59);
  EXPECT_NEAR(w.fx->particleCount(), 15 + 20, 1);  // 40 per second for half a second
  EXPECT_FALSE(w.fx->isEmitting());
  EXPECT_TRUE(w.fx->isPlaying()) << "live particles keep it playing";
}

TEST(ParticleEffect, LoopingRepeatsBurstsEachCycle) {
  World w(3);
  w.fx->emissionRate = 0;
  w.fx->duration = 0.25f;
  w.fx->lifetime = 10;
  // 59 frames are about 0.98 s, so bursts fall at 0, 0.25, 0.5 and 0.75 s. One more frame would
  // land on the boundary of a fifth cycle.
  w.Run(59);  // into the fourth cycle
  EXPECT_EQ(w.fx->particleCount(), 4 * 15);
}

TEST(ParticleEffect, StopEndsEmissionAndParticlesDieAtTheEndOfTheirLives) {
  World w(5);
  w.fx->lifetimeVariation = 0;
  w.fx->lifetime = 0.5f;
  w.Run(10);
  int live = w.fx->particleCount();
  w.fx->Stop();
  w.Run(1);
  EXPECT_LE(w.fx->particleCount(), live);
  EXPECT_TRUE(w.fx->isPlaying());
  // With the frame above this makes 31 frames, about 0.517 s since Stop, just past the 0.5 s life
  // of the youngest particle.
  w.Run(30);
  EXPECT_EQ(w.fx->particleCount(), 0);
  EXPECT_FALSE(w.fx->isPlaying());
  w.fx->Play();
  w.Run(1);
  EXPECT_EQ(w.fx->particleCount(), 15);
}

TEST(ParticleEffect, GravityPullsAndTheCapHolds) {
  World w(9);
  w.fx->bursts = {{0, 500}};
  w.fx->maxParticles = 50;
  w.fx->speed = 0;
  w.fx->emitRadius = 0;
  w.fx->emissionRate = 0;
  w.Run(1);
  EXPECT_EQ(w.fx->particleCount(), 50);
  w.Run(59);  // one second in all
  float y = w.fx->particles()[0].position.y;
  // Free fall for one second from y = 2 gives 2 - 4.905 = -2.905. The tolerance leaves room for
  // the error of moving in 60 discrete steps.
  EXPECT_NEAR(y, 2.0f - 0.5f * 9.81f, 0.15f);
}

class ParticleDrawing : public ink::testing::RenderScene {};

TEST_F(ParticleDrawing, ParticlesAreDrawnAtTheirPositionsWithTheirColour) {
  GameObject* o = scene.CreateObject("fx");
  o->transform().SetLocalPosition({-2, 3, 0});
  auto* fx = o->AddComponent<ParticleEffect>();
  // The effect is added with its default fields already in force, so it is stopped and emptied
  // first; the one particle from `Emit` is then the only one.
  fx->Stop();
  fx->Clear();
  fx->speed = 0;
  fx->emissionRate = 0;
  fx->startSize = fx->endSize = 1;
  fx->startColor = fx->endColor = {1, 0, 0, 1};
  fx->shape = ParticleShape::Square;
  fx->Emit(1);
  Draw();
  EXPECT_TRUE(Near(At({-2, 3}), {255, 0, 0}));
  EXPECT_TRUE(Near(At({-1.3f, 3}), {255, 255, 255}));
  fx->shape = ParticleShape::Circle;
  Draw();
  EXPECT_TRUE(Near(At({-2, 3}), {255, 0, 0}, 20));
  // This point is 0.45 off in both axes, about 0.64 from the centre: inside the unit square but
  // outside a circle of radius 0.5.
  EXPECT_TRUE(Near(At({-2.45f, 3.45f}), {255, 255, 255}, 40)) << "a round particle leaves its corners";
}

}  // namespace
