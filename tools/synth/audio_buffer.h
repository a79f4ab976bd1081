// Stereo sample buffer the synthesiser mixes into. A looping buffer wraps writes past its end
// back to its start, so note tails and effect tails cross the loop seam without a click.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include "dsp.h"

namespace synth {

// Constant-power gains for a position from -1 (left) to +1 (right).
struct Pan {
  double left = 1.0;
  double right = 1.0;
  static Pan At(double pan) {
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.25 * kPi;
    return {std::cos(angle) * std::numbers::sqrt2, std::sin(angle) * std::numbers::sqrt2};
  }
};

class AudioBuffer {
 public:
  AudioBuffer(std::size_t frames, int channels, bool looping)
      : frames_(frames),
        channels_(channels),
        looping_(looping),
        data_(frames * static_cast<std::size_t>(channels), 0.0f) {}

  static AudioBuffer Seconds(double seconds, int channels, bool looping) {
    return AudioBuffer(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), channels, looping);
  }

  std::size_t frames() const { return frames_; }
  int channels() const { return channels_; }
  bool looping() const { return looping_; }
  double seconds() const { return static_cast<double>(frames_) / kSampleRate; }
  const std::vector<float>& data() const { return data_; }

  float& At(std::size_t frame, int channel) {
    return data_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
  }
  float At(std::size_t frame, int channel) const {
    return data_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
  }

  // Adds a sample at `frame`. Writes past either end wrap when looping and are dropped otherwise.
  void Add(long long frame, double value, Pan pan = Pan{}) {
    const long long n = static_cast<long long>(frames_);
    if (frame < 0 || frame >= n) {
      if (!looping_) return;
      frame %= n;
      if (frame < 0) frame += n;
    }
    const auto f = static_cast<std::size_t>(frame);
    if (channels_ == 1) {
      At(f, 0) += static_cast<float>(value);
      return;
    }
    At(f, 0) += static_cast<float>(value * pan.left);
    At(f, 1) += static_cast<float>(value * pan.right);
  }

  // Runs a stateful per-channel process over every sample. On a looping buffer the process
  // runs twice round the loop and the second pass is kept, so its state at the seam is the
  // state the end of the track leaves behind.
  void Process(const std::function<std::function<double(double)>(int channel)>& make) {
    for (int c = 0; c < channels_; ++c) {
      std::function<double(double)> step = make(c);
      if (looping_) {
        for (std::size_t i = 0; i < frames_; ++i) step(At(i, c));
      }
      std::vector<float> out(frames_);
      for (std::size_t i = 0; i < frames_; ++i) out[i] = static_cast<float>(step(At(i, c)));
      for (std::size_t i = 0; i < frames_; ++i) At(i, c) = out[i];
    }
  }

  double Peak() const {
    double peak = 0;
    for (float v : data_) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak;
  }

  double Rms() const {
    double sum = 0;
    for (float v : data_) sum += static_cast<double>(v) * v;
    return data_.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(data_.size()));
  }

  void Scale(double gain) {
    for (float& v : data_) v = static_cast<float>(v * gain);
  }

  // Scales to the given peak, and lower if needed so that the RMS stays at or under `max_rms`.
  void Normalise(double peak_target, double max_rms) {
    const double peak = Peak();
    if (peak <= 0) return;
    double gain = peak_target / peak;
    const double rms = Rms() * gain;
    if (rms > max_rms) gain *= max_rms / rms;
    Scale(gain);
  }

  // Brings every peak down to `ceiling` with a smooth gain curve: the gain starts to fall
  // `attack` seconds before a peak and recovers over `release` seconds, so nothing clips
  // and nothing distorts. On a looping buffer the curve wraps around the seam too.
  void LimitPeaks(double ceiling, double attack, double release) {
    const std::size_t n = frames_;
    if (n == 0) return;
    std::vector<double> gain(n);
    for (std::size_t i = 0; i < n; ++i) {
      double peak = 0;
      for (int c = 0; c < channels_; ++c) peak = std::max(peak, static_cast<double>(std::fabs(At(i, c))));
      gain[i] = peak > ceiling ? ceiling / peak : 1.0;
    }
    const double a = std::exp(-1.0 / (attack * kSampleRate));
    const double r = std::exp(-1.0 / (release * kSampleRate));
    const int passes = looping_ ? 2 : 1;
    double g = 1.0;
    for (int pass = 0; pass < passes; ++pass) {  // backwards: lower the gain ahead of each peak
      for (std::size_t k = n; k-- > 0;) {
        g = std::min(gain[k], a * g + (1.0 - a));
        gain[k] = g;
      }
    }
    g = 1.0;
    for (int pass = 0; pass < passes; ++pass) {  // forwards: let it recover slowly afterwards
      for (std::size_t k = 0; k < n; ++k) {
        g = std::min(gain[k], r * g + (1.0 - r));
        gain[k] = g;
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      for (int c = 0; c < channels_; ++c) At(i, c) = static_cast<float>(At(i, c) * gain[i]);
    }
  }

  // Fades the very end (and start) of a one-shot sound so it never stops on a step.
  void FadeEdges(double in_seconds, double out_seconds) {
    const auto in = static_cast<std::size_t>(in_seconds * kSampleRate);
    const auto out = static_cast<std::size_t>(out_seconds * kSampleRate);
    for (std::size_t i = 0; i < std::min(in, frames_); ++i) {
      for (int c = 0; c < channels_; ++c)
        At(i, c) *= static_cast<float>(static_cast<double>(i) / static_cast<double>(in));
    }
    for (std::size_t i = 0; i < std::min(out, frames_); ++i) {
      const double g = static_cast<double>(i) / static_cast<double>(out);
      for (int c = 0; c < channels_; ++c) At(frames_ - 1 - i, c) *= static_cast<float>(g * g);
    }
  }

 private:
  std::size_t frames_;
  int channels_;
  bool looping_;
  std::vector<float> data_;
};

}  // namespace synth
