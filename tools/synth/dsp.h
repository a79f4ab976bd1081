// Small signal-processing building blocks for the build-time sound synthesiser:
// a portable random generator, band-limited oscillators, envelopes, filters and a reverb.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// splitmix64. The standard distributions differ between library vendors, so the bits are
// mapped to ranges here: the same seed gives the same sounds on every machine.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Bipolar() { return 2.0 * Uniform() - 1.0; }
  int Range(int lo, int hi) {  // inclusive
    return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool Chance(double p) { return Uniform() < p; }
  // Index drawn with the given relative weights.
  template <std::size_t N>
  int Pick(const std::array<double, N>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    double x = Uniform() * total;
    for (std::size_t i = 0; i < N; ++i) {
      if (x < weights[i]) return static_cast<int>(i);
      x -= weights[i];
    }
    return static_cast<int>(N - 1);
  }

 private:
  std::uint64_t state_;
};

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Correction that removes most aliasing from the jump of a saw or pulse wave.
inline double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// sin(2*pi*cycles) by range reduction and an odd polynomial; error below 1e-6, several times
// faster than std::sin, which dominates the render time otherwise.
inline double SinCycles(double cycles) {
  double x = cycles - std::floor(cycles);  // 0..1
  // Fold to a quarter wave: sin is odd about 0.5 and symmetric about 0.25.
  double sign = 1.0;
  if (x >= 0.5) {
    x -= 0.5;
    sign = -1.0;
  }
  if (x > 0.25) x = 0.5 - x;
  const double y = x * kTwoPi;  // 0..pi/2
  const double y2 = y * y;
  const double p =
      y *
      (1.0 + y2 * (-1.0 / 6 + y2 * (1.0 / 120 + y2 * (-1.0 / 5040 + y2 * (1.0 / 362880 - y2 / 39916800.0)))));
  return sign * p;
}

// Phase accumulator in cycles; every oscillator reads it.
struct Phase {
  double value = 0;
  double Advance(double hz) {
    const double dt = hz / kSampleRate;
    value += dt;
    value -= std::floor(value);
    return dt;
  }
};

class SineOsc {
 public:
  explicit SineOsc(double start_phase = 0) { phase_.value = start_phase; }
  double Next(double hz) {
    const double out = SinCycles(phase_.value);
    phase_.Advance(hz);
    return out;
  }

 private:
  Phase phase_;
};

class SawOsc {
 public:
  explicit SawOsc(double start_phase = 0) { phase_.value = start_phase; }
  double Next(double hz) {
    const double dt = hz / kSampleRate;
    const double out = 2.0 * phase_.value - 1.0 - PolyBlep(phase_.value, dt);
    phase_.Advance(hz);
    return out;
  }

 private:
  Phase phase_;
};

class PulseOsc {
 public:
  double Next(double hz, double duty) {
    const double dt = hz / kSampleRate;
    const double t = phase_.value;
    double out = t < duty ? 1.0 : -1.0;
    out += PolyBlep(t, dt);
    double t2 = t - duty;
    t2 -= std::floor(t2);
    out -= PolyBlep(t2, dt);
    phase_.Advance(hz);
    return out - (2.0 * duty - 1.0);  // remove the DC of an uneven duty cycle
  }

 private:
  Phase phase_;
};

class TriangleOsc {
 public:
  double Next(double hz) {
    const double t = phase_.value;
    phase_.Advance(hz);
    return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
  }

 private:
  Phase phase_;
};

// Stepped noise in the manner of old sound chips: a new random level at `hz` per second.
class ChipNoise {
 public:
  explicit ChipNoise(std::uint64_t seed) : rng_(seed) {}
  double Next(double hz) {
    phase_ += hz / kSampleRate;
    if (phase_ >= 1.0) {
      phase_ -= std::floor(phase_);
      level_ = rng_.Chance(0.5) ? 1.0 : -1.0;
    }
    return level_;
  }

 private:
  Rng rng_;
  double phase_ = 1.0;
  double level_ = 0.0;
};

// Attack, decay, sustain, release; `gate` is how long the note is held, in seconds.
struct Adsr {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.7;
  double release = 0.1;

  double At(double t, double gate) const {
    if (t < 0) return 0;
    if (t < gate) return Held(t);
    const double r = t - gate;
    if (r >= release) return 0;
    return Held(gate) * (1.0 - r / release) * (1.0 - r / release);
  }
  double Length(double gate) const { return gate + release; }

 private:
  double Held(double t) const {
    if (t < attack) return t / attack;
    const double d = t - attack;
    if (d < decay) {
      const double k = d / decay;
      return 1.0 + (sustain - 1.0) * (1.0 - (1.0 - k) * (1.0 - k));
    }
    return sustain;
  }
};

// Exponential decay with a short linear attack, the usual shape of a struck sound.
inline double Strike(double t, double attack, double decay_per_s) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) * decay_per_s);
}

// Smooth 0..1 ramp.
inline double SmoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Topology-preserving state variable filter: stable when the cut-off moves every sample.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out Process(double x, double cutoff_hz, double q) {
    if (cutoff_hz != cutoff_ || q != q_) Tune(cutoff_hz, q);
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
  }
  double Low(double x, double hz, double q = 0.707) { return Process(x, hz, q).low; }
  double Band(double x, double hz, double q = 0.707) { return Process(x, hz, q).band; }
  double High(double x, double hz, double q = 0.707) { return Process(x, hz, q).high; }

 private:
  void Tune(double cutoff_hz, double q) {
    cutoff_ = cutoff_hz;
    q_ = q;
    const double g = std::tan(kPi * std::clamp(cutoff_hz, 10.0, kSampleRate * 0.45) / kSampleRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  double cutoff_ = -1, q_ = -1, k_ = 0, a1_ = 0, a2_ = 0, a3_ = 0;
  double ic1_ = 0;
  double ic2_ = 0;
};

class OnePoleLow {
 public:
  double Process(double x, double cutoff_hz) {
    const double a = std::exp(-kTwoPi * cutoff_hz / kSampleRate);
    y_ = (1.0 - a) * x + a * y_;
    return y_;
  }

 private:
  double y_ = 0;
};

// Removes DC and sub-audio rumble.
class DcBlocker {
 public:
  double Process(double x) {
    const double y = x - x1_ + 0.9985 * y1_;
    x1_ = x;
    y1_ = y;
    return y;
  }

 private:
  double x1_ = 0;
  double y1_ = 0;
};

// A small Schroeder reverb (parallel damped combs into series all-passes), one per channel.
class Reverb {
 public:
  Reverb(double room, double damping, int spread) {
    static constexpr std::array<int, 6> kCombs = {1116, 1188, 1277, 1356, 1422, 1491};
    static constexpr std::array<int, 3> kAllpasses = {556, 441, 341};
    for (int len : kCombs) combs_.push_back(Comb(len + spread, room, damping));
    for (int len : kAllpasses) allpasses_.push_back(Allpass(len + spread));
  }
  double Process(double x) {
    double out = 0;
    for (Comb& c : combs_) out += c.Process(x * 0.05);
    for (Allpass& a : allpasses_) out = a.Process(out);
    return out;
  }

 private:
  struct Comb {
    Comb(int len, double fb, double damp)
        : buf(static_cast<std::size_t>(len), 0.0), feedback(fb), damping(damp) {}
    double Process(double x) {
      const double y = buf[pos];
      store = y * (1.0 - damping) + store * damping;
      buf[pos] = x + store * feedback;
      if (++pos == buf.size()) pos = 0;
      return y;
    }
    std::vector<double> buf;
    double feedback, damping, store = 0;
    std::size_t pos = 0;
  };
  struct Allpass {
    explicit Allpass(int len) : buf(static_cast<std::size_t>(len), 0.0) {}
    double Process(double x) {
      const double b = buf[pos];
      buf[pos] = x + b * 0.5;
      if (++pos == buf.size()) pos = 0;
      return b - x;
    }
    std::vector<double> buf;
    std::size_t pos = 0;
  };
  std::vector<Comb> combs_;
  std::vector<Allpass> allpasses_;
};

// Gentle saturation for drums and explosions: loud without hard clipping.
inline double SoftClip(double x) { return std::tanh(x); }

}  // namespace synth
