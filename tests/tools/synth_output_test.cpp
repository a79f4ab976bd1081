// Checks the sound files the build synthesises: every id of the game is there in the expected
// format, nothing clips, one-shots start and end in silence, music loops without a jump at the
// seam, and the effects have the character their names promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace {

// Samples are indexed by channel, then by frame. An empty `samples` marks a file that could not be
// read, and tests have to check for it before they use channel 0.
struct Pcm {
  int rate = 0;
  int channels = 0;
  std::vector<std::vector<double>> samples;  // per channel, -1..1
  double Seconds() const { return samples.empty() ? 0.0 : static_cast<double>(samples[0].size()) / rate; }
};

// Reads a little-endian number of up to four bytes, starting from the highest one: 44 AC 00 00
// (hex) becomes 0xAC44, which is 44100. The caller makes sure that the bytes lie inside `b`.
std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

// Reads a 16-bit PCM WAV file; fails the test with the reason otherwise.
Pcm LoadPcm16(const std::string& id) {
  const std::string path = ink::GeneratedAudioDir() + "/" + id + ".wav";
  std::string error;
  const auto info = ink::ReadWavInfo(path, &error);
  // An ASSERT would not compile in a function that returns a value, so reading goes on after a
  // failure and ends with empty samples.
  EXPECT_TRUE(info.has_value()) << path << ": " << error << " (is the build's ink_audio step done?)";
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  // The file was opened at its end, so tellg() gives its size. One that did not open gives zero
  // bytes, and the chunk loop below never runs.
  std::vector<unsigned char> bytes(file ? static_cast<std::size_t>(file.tellg()) : 0u);
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  Pcm pcm;
  // The chunks start after the 12 bytes of "RIFF", the file size and "WAVE".
  std::size_t at = 12;
  int bits = 0;
  while (at + 8 <= bytes.size()) {
    const std::string tag(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4);
    const std::size_t size = Le(bytes, at + 4, 4);
    if (tag == "fmt ") {
      // Offsets count from the chunk's tag, so its 8-byte header is included: channels at 2, rate
      // at 4 and bits at 14 of the format data become 10, 12 and 22.
      pcm.channels = static_cast<int>(Le(bytes, at + 10, 2));
      pcm.rate = static_cast<int>(Le(bytes, at + 12, 4));
      bits = static_cast<int>(Le(bytes, at + 22, 2));
    } else if (tag == "data" && pcm.channels > 0 && bits == 16) {
      // The declared size is capped at what the file really holds. A frame takes two bytes per
      // channel, so 400 bytes of stereo make 100 frames.
      const std::size_t frames =
          std::min(size, bytes.size() - at - 8) / (2u * static_cast<std::size_t>(pcm.channels));
      pcm.samples.assign(static_cast<std::size_t>(pcm.channels), std::vector<double>(frames));
      const unsigned char* data = bytes.data() + at + 8;
      for (std::size_t f = 0; f < frames; ++f) {
        for (auto& channel : pcm.samples) {
          // The cast to 16 bits restores the sign: bytes 00 80 (hex) combine to 32768, become
          // -32768 and scale to -1.0.
          channel[f] = static_cast<std::int16_t>(data[0] | (data[1] << 8)) / 32768.0;
          data += 2;
        }
      }
    }
    // Chunks are padded to an even length: one of 5 bytes is followed by a filler byte, so the
    // next starts 14 bytes on.
    at += 8 + size + (size & 1);
  }
  EXPECT_EQ(bits, 16) << path;
  EXPECT_FALSE(pcm.samples.empty()) << path << ": no sample data";
  return pcm;
}

// Each file is read once for all tests.
const Pcm& ReadPcm16(const std::string& id) {
  // Adding to a map does not move its elements, so references returned earlier stay valid, as the
  // win and lose comparison needs. A failed load is cached as well, so its reason is reported only
  // by the test that reads the file first.
  static std::map<std::string, Pcm> cache;
  auto it = cache.find(id);
  if (it == cache.end()) it = cache.emplace(id, LoadPcm16(id)).first;
  return it->second;
}

double Peak(const Pcm& p) {
  double peak = 0;
  for (const auto& ch : p.samples) {
    for (double v : ch) peak = std::max(peak, std::fabs(v));
  }
  return peak;
}

// Sum of squares over [from, to), with `to` cut to the length of `x`. It is not divided by the
// length, so a longer stretch counts for more.
double Energy(const std::vector<double>& x, std::size_t from, std::size_t to) {
  double e = 0;
  for (std::size_t i = from; i < std::min(to, x.size()); ++i) e += x[i] * x[i];
  return e;
}

// The strongest frequency between `lo` and `hi` Hz in a Hann-windowed stretch starting at `t`.
double DominantHz(const Pcm& p, double t, double lo, double hi) {
  // At 44100 Hz this covers about 93 ms, short enough to stay close to a single moment of the
  // tune.
  constexpr std::size_t kWindow = 4096;
  const auto start = static_cast<std::size_t>(t * p.rate);
  const std::vector<double>& x = p.samples[0];
  double best = 0, best_hz = 0;
  // Tries the frequencies in 2 Hz steps and correlates the stretch with a cosine and a sine at
  // each. The sum of both squares does not depend on the phase of the tone.
  for (double hz = lo; hz <= hi; hz += 2.0) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < kWindow && start + i < x.size(); ++i) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (kWindow - 1));
      const double a = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / p.rate;
      re += w * x[start + i] * std::cos(a);
      im += w * x[start + i] * std::sin(a);
    }
    // Silence, or a start past the end of the file, never beats 0, and the result is then 0 Hz.
    if (re * re + im * im > best) {
      best = re * re + im * im;
      best_hz = hz;
    }
  }
  return best_hz;
}

struct Expect {
  const char* id;
  double min_seconds;
  double max_seconds;
  bool music;
};

constexpr Expect kSounds[] = {
    {"win", 1.0, 3.0, false},      {"lose", 1.0, 3.0, false}, {"boom", 1.5, 3.0, false},
    {"gunshot", 0.3, 1.2, false},  {"arow", 0.4, 1.2, false}, {"sword", 0.5, 1.5, false},
    {"button", 0.04, 0.15, false}, {"bg1", 30.0, 60.0, true}, {"bg2", 30.0, 60.0, true},
    {"bg3", 30.0, 60.0, true},     {"bg4", 30.0, 60.0, true},
};

TEST(SynthOutput, EverySoundIsThereWellFormedAndUnclipped) {
  for (const Expect& e : kSounds) {
    SCOPED_TRACE(e.id);
    const Pcm& p = ReadPcm16(e.id);
    // Loading has already reported the failure; the checks below would only add misleading ones
    // about length and loudness.
    if (p.samples.empty()) continue;
    EXPECT_EQ(p.rate, 44100);
    EXPECT_TRUE(p.channels == 1 || p.channels == 2);
    EXPECT_GE(p.Seconds(), e.min_seconds);
    EXPECT_LE(p.Seconds(), e.max_seconds);
    const double peak = Peak(p);
    EXPECT_LT(peak, 0.95) << "no headroom: the file may clip";
    EXPECT_GT(peak, 0.3) << "far too quiet";
  }
}

TEST(SynthOutput, OneShotsStartAndEndInSilenceAndMusicLoopsWithoutAJump) {
  for (const Expect& e : kSounds) {
    SCOPED_TRACE(e.id);
    const Pcm& p = ReadPcm16(e.id);
    for (const auto& x : p.samples) {
      if (x.size() < 2) continue;
      if (!e.music) {
        EXPECT_LT(std::fabs(x.front()), 0.01);
        EXPECT_LT(std::fabs(x.back()), 0.01);
        continue;
      }
      // The step from the last sample back to the first must be no bigger than the steps that
      // occur anywhere inside the track; a click would stand out far above them.
      std::vector<double> steps;
      // Every third step is enough to show how large steps usually are and keeps the list short.
      for (std::size_t i = 0; i + 1 < x.size(); i += 3) steps.push_back(std::fabs(x[i + 1] - x[i]));
      // Puts the 99th percentile in its sorted place without sorting the rest: of 1000 steps it is
      // the one at index 990. The percentile is used instead of the maximum so that a single sharp
      // jump inside the track cannot excuse one at the seam.
      std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100),
                       steps.end());
      const double p99 = steps[steps.size() * 99 / 100];
      EXPECT_LE(std::fabs(x.back() - x.front()), p99);
    }
  }
}

TEST(SynthOutput, EffectsSoundLikeTheirNames) {
  {
    SCOPED_TRACE("boom: low, with a long decaying rumble");
    const Pcm& p = ReadPcm16("boom");
    ASSERT_FALSE(p.samples.empty());
    const auto& x = p.samples[0];
    std::vector<double> low(x.size());
    double y = 0;
    // Coefficient of a one-pole low-pass at 400 Hz, about 0.945 at a rate of 44100. The loop below
    // keeps its running output in `y`.
    const double a = std::exp(-2.0 * std::numbers::pi * 400.0 / p.rate);
    for (std::size_t i = 0; i < x.size(); ++i) low[i] = y = (1 - a) * x[i] + a * y;
    // More than half of the energy has to survive the low-pass, which is what "low" means here.
    EXPECT_GT(Energy(low, 0, x.size()) / Energy(x, 0, x.size()), 0.5);
    const auto half = static_cast<std::size_t>(0.5 * p.rate);
    // Compares the first half second with the last. They do not overlap as long as the file keeps
    // to the minimum of 1.5 seconds in `kSounds`; the tail must be at least twenty times weaker
    // but not fully silent.
    const double early = Energy(x, 0, half), late = Energy(x, x.size() - half, x.size());
    EXPECT_GT(late, 0.0);
    EXPECT_LT(late, early / 20.0);
  }
  {
    SCOPED_TRACE("gunshot: sharp attack, short body");
    const Pcm& p = ReadPcm16("gunshot");
    ASSERT_FALSE(p.samples.empty());
    const auto& x = p.samples[0];
    // Compares magnitudes, because the loudest sample may be negative. It has to fall within the
    // first 10 ms, which is 441 samples at 44100 Hz.
    const auto peak_at = static_cast<std::size_t>(
        std::max_element(x.begin(), x.end(), [](double l, double r) { return std::fabs(l) < std::fabs(r); }) -
        x.begin());
    EXPECT_LT(peak_at, static_cast<std::size_t>(0.01 * p.rate));
    // The first quarter of a second must hold over nine tenths of the energy, so a long tail fails
    // even when the attack is sharp.
    EXPECT_GT(Energy(x, 0, static_cast<std::size_t>(0.25 * p.rate)), 0.9 * Energy(x, 0, x.size()));
  }
  {
    SCOPED_TRACE("button: short and soft");
    const Pcm& p = ReadPcm16("button");
    ASSERT_FALSE(p.samples.empty());
    EXPECT_LT(Peak(p), 0.6);
  }
  {
    SCOPED_TRACE("win rises, lose falls");
    const Pcm& win = ReadPcm16("win");
    const Pcm& lose = ReadPcm16("lose");
    ASSERT_FALSE(win.samples.empty());
    ASSERT_FALSE(lose.samples.empty());
    // Searched in the register of the tune, above the bass: the first note against the last.
    EXPECT_GT(DominantHz(win, 0.7, 300, 1200), 1.5 * DominantHz(win, 0.0, 300, 1200));
    // The later note must lie at least a tenth lower: from a first note of 400 Hz it has to fall
    // below 360.
    EXPECT_LT(DominantHz(lose, 1.3, 280, 450), 0.9 * DominantHz(lose, 0.05, 280, 450));
  }
}

}  // namespace
