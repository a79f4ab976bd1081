// Seeded random numbers; one generator per game so that a seed replays the same run.
#pragma once
#include <cstdint>
#include <random>

namespace ink {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // Integer in [min, max) — max is exclusive; returns min when max <= min.
  int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine_);
  }
  // Float in [min, max].
  float Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(engine_);
  }
  float Value() { return Range(0.0f, 1.0f); }
 private:
  std::mt19937_64 engine_;
};

}  // namespace ink
