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
    // Own mapping rather than std distributions, whose output differs between standard libraries.
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(engine_() % span));
  }
  // Float in [min, max).
  float Range(float min, float max) {
    if (max <= min) return min;
    float unit = float(engine_() >> 40) * (1.0f / 16777216.0f);  // 24 bits in [0, 1)
    return min + (max - min) * unit;
  }
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace ink
