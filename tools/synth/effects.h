// The game's short sound effects, each built from noise, oscillators and envelopes.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "audio_buffer.h"
#include "dsp.h"

namespace synth {

namespace effects_detail {

inline double Time(std::size_t i) { return static_cast<double>(i) / kSampleRate; }

// Adds a little room to a one-shot sound; `wet` is the reverb level.
inline void AddRoom(AudioBuffer& b, double wet, double room, double damping) {
  b.Process([=](int channel) {
    auto reverb = std::make_shared<Reverb>(room, damping, 23 * channel);
    return std::function<double(double)>([reverb, wet](double x) { return x + wet * reverb->Process(x); });
  });
}

// A plucked, slightly hollow tone used by the jingles.
inline void JingleNote(AudioBuffer& b, double start, double midi, double length, double gain, double duty,
                       double vibrato) {
  PulseOsc pulse;
  TriangleOsc sub;
  Svf tone;
  const Adsr env{0.004, 0.12, 0.55, 0.12};
  const double hz = MidiToHz(midi);
  const auto first = static_cast<long long>(start * kSampleRate);
  const auto count = static_cast<long long>(env.Length(length) * kSampleRate);
  for (long long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double vib = 1.0 + vibrato * SmoothStep(0.15, 0.4, t) * SinCycles(5.5 * t);
    const double raw = 0.6 * pulse.Next(hz * vib, duty) + 0.5 * sub.Next(hz * vib);
    const double v = tone.Low(raw, 2500.0 + 3500.0 * std::exp(-t * 10.0));
    b.Add(first + i, gain * env.At(t, length) * v);
  }
}

inline void Bell(AudioBuffer& b, double start, double midi, double gain) {
  const double hz = MidiToHz(midi);
  const std::array<double, 4> ratios = {1.0, 2.0, 3.01, 4.17};
  const std::array<double, 4> amps = {1.0, 0.35, 0.18, 0.1};
  const auto first = static_cast<long long>(start * kSampleRate);
  const auto count = static_cast<long long>(0.9 * kSampleRate);
  for (long long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double v = 0;
    for (std::size_t k = 0; k < ratios.size(); ++k) {
      v += amps[k] * SinCycles(hz * ratios[k] * t) * std::exp(-t * (4.0 + 3.0 * static_cast<double>(k)));
    }
    b.Add(first + i, gain * v * std::min(1.0, t / 0.002));
  }
}

}  // namespace effects_detail

// A bomb going off: a broadband blast, a falling low thump and a long dark rumble with crackle.
inline AudioBuffer MakeBoom() {
  using namespace effects_detail;
  AudioBuffer b = AudioBuffer::Seconds(2.4, 1, false);
  Rng rng(0xB00B);
  Svf blast_filter, rumble_a, rumble_b, turbulence_filter, crackle_filter;
  SineOsc thump;
  double crackle = 0;
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const double t = Time(i);
    const double white = rng.Bipolar();
    const double blast =
        blast_filter.Low(white, 7000.0 * std::exp(-t * 6.0) + 600.0) * Strike(t, 0.0008, 28.0);
    const double thump_hz = 45.0 + 100.0 * std::exp(-t * 7.0);
    const double thump_v = thump.Next(thump_hz) * Strike(t, 0.004, 2.6);
    // The floor stays near 200 Hz so the rumble is still heard on a phone's small speaker.
    const double cutoff = 190.0 + 1700.0 * std::exp(-t * 3.0);
    const double rumble_raw = rumble_b.Low(rumble_a.Low(white, cutoff, 0.9), cutoff, 0.9);
    // Rolling, uneven loudness of the rumble: slow filtered noise as a gain.
    const double swirl = 1.0 + 2.5 * turbulence_filter.Low(rng.Bipolar(), 5.0, 0.7);
    const double rumble = rumble_raw * std::sqrt(22050.0 / cutoff) * 0.35 * swirl * Strike(t, 0.01, 1.7);
    if (t < 1.2 && rng.Chance(0.0025 * std::exp(-t * 2.5))) crackle += rng.Bipolar() * 0.9;
    crackle *= 0.985;
    const double crack = crackle_filter.Band(crackle, 1800.0, 1.2);
    const double mix = 0.9 * blast + 1.1 * thump_v + 1.0 * rumble + 0.6 * crack;
    b.At(i, 0) = static_cast<float>(SoftClip(1.6 * mix));
  }
  b.FadeEdges(0.0005, 0.3);
  b.Normalise(DbToGain(-1.0), DbToGain(-12.0));
  return b;
}

// A pistol shot: a very short bright crack over a small punchy body and a short room tail.
inline AudioBuffer MakeGunshot() {
  using namespace effects_detail;
  AudioBuffer b = AudioBuffer::Seconds(0.9, 1, false);
  Rng rng(0x6D5);
  Svf crack_filter, body_filter, tail_filter;
  SineOsc punch;
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const double t = Time(i);
    const double white = rng.Bipolar();
    // The first millisecond is a hard positive then negative pressure step.
    const double wave = t < 0.0006 ? 1.0 : (t < 0.0016 ? -0.8 : 0.0);
    const double crack = crack_filter.High(white, 1800.0) * Strike(t, 0.0002, 90.0);
    const double body = body_filter.Low(white, 1100.0) * Strike(t, 0.0005, 28.0) * 2.2;
    const double punch_v = punch.Next(90.0 + 120.0 * std::exp(-t * 40.0)) * Strike(t, 0.0005, 30.0);
    const double tail = tail_filter.Band(white, 900.0, 0.8) * Strike(t, 0.02, 7.0) * 0.35;
    const double mix = 0.9 * wave + 1.3 * crack + body + 0.8 * punch_v + tail;
    b.At(i, 0) = static_cast<float>(SoftClip(2.0 * mix));
  }
  AddRoom(b, 0.35, 0.7, 0.4);
  b.FadeEdges(0.0002, 0.15);
  b.Normalise(DbToGain(-1.0), DbToGain(-14.0));
  return b;
}

// An arrow: a fluttering whoosh that rises as it passes, then a wooden thunk and a shaft twang.
inline AudioBuffer MakeArow() {
  using namespace effects_detail;
  AudioBuffer b = AudioBuffer::Seconds(0.85, 1, false);
  Rng rng(0xA770);
  Svf whoosh_filter, whoosh_filter2, knock_filter, wood_filter;
  SineOsc thunk, twang;
  constexpr double kImpact = 0.36;
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const double t = Time(i);
    const double white = rng.Bipolar();
    double whoosh = 0;
    if (t < kImpact + 0.05) {
      const double centre = 700.0 + 2200.0 * SmoothStep(0.0, kImpact, t);
      const double flutter = 1.0 - 0.35 * (0.5 + 0.5 * SinCycles(38.0 * t));
      const double swell =
          SmoothStep(0.0, kImpact * 0.9, t) * (t < kImpact ? 1.0 : std::exp(-(t - kImpact) * 60.0));
      whoosh =
          whoosh_filter2.Band(whoosh_filter.Band(white, centre, 1.6), centre, 1.6) * swell * flutter * 2.4;
    }
    const double s = t - kImpact;
    double hit = 0;
    if (s >= 0) {
      const double thunk_v = thunk.Next(110.0 + 90.0 * std::exp(-s * 35.0)) * Strike(s, 0.0008, 20.0);
      const double knock = knock_filter.Band(white, 1400.0, 1.5) * Strike(s, 0.0003, 80.0) * 1.6;
      const double wood = wood_filter.Band(white, 650.0, 6.0) * Strike(s, 0.0005, 28.0) * 3.0;
      const double wobble = 1.0 + 0.04 * SinCycles(19.0 * s);
      const double twang_v =
          twang.Next(290.0 * wobble) * Strike(s, 0.003, 9.0) * (0.6 + 0.4 * SinCycles(19.0 * s));
      hit = 1.3 * thunk_v + knock + wood + 0.25 * twang_v;
    }
    b.At(i, 0) = static_cast<float>(SoftClip(0.8 * whoosh + hit));
  }
  b.FadeEdges(0.002, 0.1);
  b.Normalise(DbToGain(-1.0), DbToGain(-14.0));
  return b;
}

// A blade: a fast airy swish into a bright metallic ring with a scraping shimmer.
inline AudioBuffer MakeSword() {
  using namespace effects_detail;
  AudioBuffer b = AudioBuffer::Seconds(1.2, 1, false);
  Rng rng(0x5A0D);
  Svf swish_filter, scrape_filter, hit_filter;
  constexpr double kStrike = 0.14;
  const std::array<double, 7> ratios = {1.0, 1.004, 2.41, 3.88, 5.37, 6.95, 8.62};
  const std::array<double, 7> amps = {0.8, 0.6, 0.7, 0.5, 0.4, 0.28, 0.2};
  const std::array<double, 7> decay = {3.2, 3.4, 4.5, 6.0, 7.5, 9.0, 12.0};
  constexpr double kBase = 640.0;
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const double t = Time(i);
    const double white = rng.Bipolar();
    double swish = 0;
    if (t < kStrike + 0.1) {
      const double centre = 2500.0 + 3500.0 * SmoothStep(0.0, kStrike, t);
      const double env =
          SmoothStep(0.0, kStrike * 0.8, t) * (t < kStrike ? 1.0 : std::exp(-(t - kStrike) * 45.0));
      swish = swish_filter.Band(white, centre, 2.5) * env * 2.0;
    }
    const double s = t - kStrike;
    double ring = 0, scrape = 0, hit = 0;
    if (s >= 0) {
      for (std::size_t k = 0; k < ratios.size(); ++k) {
        ring += amps[k] * SinCycles(kBase * ratios[k] * s) * std::exp(-s * decay[k]);
      }
      ring *= std::min(1.0, s / 0.001);
      scrape =
          scrape_filter.Band(white, 5200.0 - 1500.0 * std::exp(-s * 8.0), 7.0) * Strike(s, 0.002, 9.0) * 2.5;
      hit = hit_filter.High(white, 2500.0) * Strike(s, 0.0003, 120.0);
    }
    b.At(i, 0) = static_cast<float>(0.9 * swish + 0.5 * ring + scrape + 0.8 * hit);
  }
  AddRoom(b, 0.25, 0.75, 0.3);
  b.FadeEdges(0.002, 0.2);
  b.Normalise(DbToGain(-1.0), DbToGain(-15.0));
  return b;
}

// A soft, round pop for presses: a quick downward sine sweep with a faint tick on top.
inline AudioBuffer MakeButton() {
  using namespace effects_detail;
  AudioBuffer b = AudioBuffer::Seconds(0.09, 1, false);
  Rng rng(0xB7);
  SineOsc pop;
  Svf tick_filter;
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const double t = Time(i);
    const double hz = 380.0 + 900.0 * std::exp(-t * 90.0);
    const double body = pop.Next(hz) * Strike(t, 0.0015, 60.0);
    const double tick = tick_filter.Low(rng.Bipolar(), 4000.0) * Strike(t, 0.0002, 400.0) * 0.5;
    b.At(i, 0) = static_cast<float>(body + tick);
  }
  b.FadeEdges(0.0003, 0.02);
  b.Normalise(DbToGain(-6.0), DbToGain(-18.0));
  return b;
}

// A rating shield landing on the victory popup: a bright metallic clink over a short bell.
inline AudioBuffer MakeShield() {
  using namespace effects_detail;
  AudioBuffer b = AudioBuffer::Seconds(0.7, 1, false);
  Bell(b, 0.0, 88.0, 0.45);
  Bell(b, 0.012, 95.0, 0.2);
  Rng rng(0x5D);
  Svf click;
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const double t = Time(i);
    b.Add(static_cast<long long>(i), click.High(rng.Bipolar(), 5000.0) * Strike(t, 0.0003, 300.0) * 0.4);
  }
  AddRoom(b, 0.18, 0.5, 0.4);
  b.FadeEdges(0.0003, 0.08);
  b.Normalise(DbToGain(-8.0), DbToGain(-20.0));
  return b;
}

// Something striking the line or landing hard: a short dull knock with a puff of grit.
inline AudioBuffer MakeThud() {
  using namespace effects_detail;
  AudioBuffer b = AudioBuffer::Seconds(0.25, 1, false);
  Rng rng(0x7A);
  SineOsc body;
  Svf grit;
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const double t = Time(i);
    const double hz = 70.0 + 160.0 * std::exp(-t * 40.0);
    const double knock = body.Next(hz) * Strike(t, 0.001, 22.0);
    const double dust = grit.Band(rng.Bipolar(), 1800.0, 0.8) * Strike(t, 0.0005, 35.0) * 0.45;
    b.At(i, 0) = static_cast<float>(knock + dust);
  }
  b.FadeEdges(0.0003, 0.03);
  b.Normalise(DbToGain(-7.0), DbToGain(-20.0));
  return b;
}

// A tap on a locked level: two short low buzzes, "nuh-uh".
inline AudioBuffer MakeLocked() {
  using namespace effects_detail;
  AudioBuffer b = AudioBuffer::Seconds(0.26, 1, false);
  JingleNote(b, 0.0, 50.0, 0.09, 0.5, 0.3, 0.0);
  JingleNote(b, 0.12, 46.0, 0.12, 0.5, 0.3, 0.0);
  b.FadeEdges(0.0003, 0.02);
  b.Normalise(DbToGain(-9.0), DbToGain(-20.0));
  return b;
}

// Level won: a quick rising major arpeggio into a held bright chord with sparkles.
inline AudioBuffer MakeWin() {
  using namespace effects_detail;
  AudioBuffer b = AudioBuffer::Seconds(2.1, 1, false);
  const std::array<double, 4> run = {67, 72, 76, 79};  // G4 C5 E5 G5
  for (std::size_t k = 0; k < run.size(); ++k) {
    JingleNote(b, 0.11 * static_cast<double>(k), run[k], 0.1, 0.5, 0.25, 0.0);
  }
  const double chord_at = 0.46;
  JingleNote(b, chord_at, 84, 0.9, 0.55, 0.25, 0.006);  // C6
  JingleNote(b, chord_at, 79, 0.9, 0.3, 0.5, 0.004);
  JingleNote(b, chord_at, 76, 0.9, 0.3, 0.5, 0.004);
  JingleNote(b, 0.0, 48, 0.4, 0.35, 0.5, 0.0);  // C3, G3, C4 under it
  JingleNote(b, 0.22, 55, 0.2, 0.3, 0.5, 0.0);
  JingleNote(b, chord_at, 60, 0.9, 0.4, 0.5, 0.0);
  const std::array<double, 4> sparkle = {96, 100, 103, 108};
  for (std::size_t k = 0; k < sparkle.size(); ++k) {
    Bell(b, chord_at + 0.12 + 0.09 * static_cast<double>(k), sparkle[k], 0.12);
  }
  AddRoom(b, 0.3, 0.8, 0.3);
  b.FadeEdges(0.001, 0.3);
  b.Normalise(DbToGain(-1.0), DbToGain(-13.0));
  return b;
}

// Character lost: four falling "wah" notes, the last one long, wobbling and drooping.
inline AudioBuffer MakeLose() {
  using namespace effects_detail;
  AudioBuffer b = AudioBuffer::Seconds(2.4, 1, false);
  struct Wah {
    double start, midi, length;
  };
  const std::array<Wah, 4> notes = {{{0.0, 67, 0.3}, {0.36, 66, 0.3}, {0.72, 65, 0.3}, {1.08, 64, 0.9}}};
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const Wah& n = notes[k];
    const bool last = k + 1 == notes.size();
    SawOsc saw;
    PulseOsc pulse;
    TriangleOsc bass;
    Svf mouth;
    const Adsr env{0.03, 0.1, 0.85, 0.12};
    const auto first = static_cast<long long>(n.start * kSampleRate);
    const auto count = static_cast<long long>(env.Length(n.length) * kSampleRate);
    for (long long i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      const double droop =
          last ? -0.7 * SmoothStep(0.45, n.length, t) : -0.15 * SmoothStep(0.15, n.length, t);
      const double vib = last ? 0.35 * SmoothStep(0.2, 0.5, t) * SinCycles(6.0 * t) : 0.0;
      const double hz = MidiToHz(n.midi + droop + vib);
      // The filter opening and closing on each note is the "wah" of a muted horn.
      const double open = std::sin(kPi * std::min(1.0, t / (n.length + 0.1)));
      const double cutoff = 350.0 + 2200.0 * open * (last ? 0.8 + 0.2 * SinCycles(3.0 * t) : 1.0);
      const double voice = mouth.Low(0.6 * saw.Next(hz) + 0.4 * pulse.Next(hz, 0.3), cutoff, 2.2);
      const double under = bass.Next(MidiToHz(n.midi - 19 + droop)) * 0.45;
      b.Add(first + i, env.At(t, n.length) * (voice + under));
    }
  }
  AddRoom(b, 0.2, 0.7, 0.4);
  b.FadeEdges(0.001, 0.3);
  b.Normalise(DbToGain(-1.0), DbToGain(-13.0));
  return b;
}

}  // namespace synth
