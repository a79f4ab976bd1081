// The four looping music tracks: a small sequencer, a seeded melody writer, instruments and
// drums, and one arrangement per track. Everything renders into a looping buffer, so the
// tracks repeat without a seam.
#pragma once

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio_buffer.h"
#include "dsp.h"

namespace synth {

namespace music_detail {

// Time of a sixteenth-note step; `swing` (0..1) delays every second eighth towards a triplet feel.
struct Clock {
  double bpm;
  double swing = 0.0;
  double Beat() const { return 60.0 / bpm; }
  double Seconds(double step) const {
    const double beat = std::floor(step / 4.0);
    const double pos = step - beat * 4.0;
    const double late = swing * 2.0 / 3.0;
    const double warped =
        pos < 2.0 ? pos * (2.0 + late) / 2.0 : 2.0 + late + (pos - 2.0) * (2.0 - late) / 2.0;
    return (beat + warped / 4.0) * Beat();
  }
  double Steps(double steps) const { return steps * Beat() / 4.0; }
};

// Heptatonic key: degree 0 is the tonic, degrees outside 0..6 move by octaves.
struct Key {
  int tonic_midi;
  std::array<int, 7> scale;
  int Midi(int degree) const {
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int within = degree - octave * 7;
    return tonic_midi + 12 * octave + scale[static_cast<std::size_t>(within)];
  }
};

inline constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
inline constexpr std::array<int, 7> kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};

// A chord as the triad (or seventh) built on a scale degree.
struct Chord {
  int degree;
  bool seventh = false;
  bool Contains(int d) const {
    const int rel = ((d - degree) % 7 + 7) % 7;
    return rel == 0 || rel == 2 || rel == 4 || (seventh && rel == 6);
  }
  std::vector<int> Tones() const {
    std::vector<int> t = {degree, degree + 2, degree + 4};
    if (seventh) t.push_back(degree + 6);
    return t;
  }
};

struct NoteEvent {
  double step;    // start, in sixteenths from the start of the track
  double length;  // in sixteenths
  int midi;
  double velocity = 1.0;
};

// Dry signal plus a reverb send, mixed at the end.
class Mixer {
 public:
  explicit Mixer(double seconds)
      : dry(AudioBuffer::Seconds(seconds, 2, true)), send(AudioBuffer::Seconds(seconds, 2, true)) {}
  void Add(long long frame, double v, Pan pan, double send_amount) {
    dry.Add(frame, v, pan);
    if (send_amount > 0) send.Add(frame, v * send_amount, pan);
  }
  AudioBuffer dry;
  AudioBuffer send;
};

// Where and how loud one note sounds.
struct Play {
  double start;   // seconds
  double length;  // seconds held
  double midi;
  double gain;
  double pan = 0;
  double send = 0;
  long long Frame(double t) const { return static_cast<long long>(std::lround((start + t) * kSampleRate)); }
};

using Instrument = std::function<void(Mixer&, const Play&)>;

// Renders `seconds` of a voice whose sample at time t comes from `sample(t)`.
template <typename F>
void Render(Mixer& m, const Play& p, double seconds, F&& sample) {
  const auto count = static_cast<long long>(seconds * kSampleRate);
  const auto first = p.Frame(0);
  const Pan pan = Pan::At(p.pan);
  for (long long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    m.Add(first + i, p.gain * sample(t), pan, p.send);
  }
}

// ---- Instruments ---------------------------------------------------------------------------

inline void ChipLead(Mixer& m, const Play& p) {
  PulseOsc osc;
  const Adsr env{0.004, 0.08, 0.6, 0.06};
  const double hz = MidiToHz(p.midi);
  Render(m, p, env.Length(p.length), [&](double t) {
    const double vib = 1.0 + 0.005 * SmoothStep(0.12, 0.3, t) * SinCycles(6.0 * t);
    const double duty = t < 0.05 ? 0.125 : 0.25;  // the brighter first blip of chip leads
    return env.At(t, p.length) * osc.Next(hz * vib, duty);
  });
}

inline void ChipArp(Mixer& m, const Play& p) {
  PulseOsc osc;
  const Adsr env{0.002, 0.05, 0.3, 0.03};
  const double hz = MidiToHz(p.midi);
  Render(m, p, env.Length(p.length), [&](double t) { return env.At(t, p.length) * osc.Next(hz, 0.5); });
}

inline void ChipBass(Mixer& m, const Play& p) {
  TriangleOsc osc;
  const Adsr env{0.003, 0.05, 0.9, 0.03};
  const double hz = MidiToHz(p.midi);
  Render(m, p, env.Length(p.length), [&](double t) { return env.At(t, p.length) * osc.Next(hz); });
}

// Two-operator FM electric piano: a bell-like strike that mellows as the index decays.
inline void EPiano(Mixer& m, const Play& p) {
  SineOsc carrier, modulator, tine;
  const Adsr env{0.003, 1.2, 0.35, 0.5};
  const double hz = MidiToHz(p.midi);
  Render(m, p, env.Length(p.length), [&](double t) {
    const double index = 0.4 + 1.8 * std::exp(-t * 4.0);
    const double mod = modulator.Next(hz) * index + 0.25 * tine.Next(hz * 14.0) * std::exp(-t * 30.0);
    return env.At(t, p.length) * carrier.Next(hz * (1.0 + 0.5 * mod));
  });
}

// Breathy flute: sine and a little triangle, slow attack, late vibrato, a hint of air.
inline void Flute(Mixer& m, const Play& p) {
  SineOsc sine;
  TriangleOsc tri;
  Svf air_filter;
  Rng rng(static_cast<std::uint64_t>(p.start * 1000.0) + 7);
  const Adsr env{0.06, 0.2, 0.85, 0.25};
  const double hz = MidiToHz(p.midi);
  Render(m, p, env.Length(p.length), [&](double t) {
    const double vib = 1.0 + 0.004 * SmoothStep(0.25, 0.6, t) * SinCycles(5.0 * t);
    const double air = air_filter.Band(rng.Bipolar(), hz * 2.0, 3.0) * 0.15;
    return env.At(t, p.length) * (0.8 * sine.Next(hz * vib) + 0.2 * tri.Next(hz * vib) + air);
  });
}

// Detuned saws through a low-pass: a soft pad; `bright` sets the filter.
inline Instrument Pad(double bright, double attack) {
  return [bright, attack](Mixer& m, const Play& p) {
    std::array<SawOsc, 3> saws = {SawOsc(0.0), SawOsc(0.33), SawOsc(0.71)};
    const std::array<double, 3> detune = {1.0, 1.0041, 0.9962};
    Svf filter;
    const Adsr env{attack, 0.5, 0.8, 1.2};
    const double hz = MidiToHz(p.midi);
    double cutoff = bright;
    long long n = 0;
    Render(m, p, env.Length(p.length), [&](double t) {
      double v = 0;
      for (std::size_t k = 0; k < saws.size(); ++k) v += saws[k].Next(hz * detune[k]);
      // A slow sweep; re-tuning the filter every 64 samples is inaudible and much cheaper.
      if (n++ % 64 == 0) cutoff = bright * (0.7 + 0.3 * SinCycles(0.2 * t));
      return env.At(t, p.length) * filter.Low(v / 3.0, cutoff, 0.8);
    });
  };
}

inline void SubBass(Mixer& m, const Play& p) {
  SineOsc osc;
  const Adsr env{0.02, 0.3, 0.8, 0.2};
  const double hz = MidiToHz(p.midi);
  Render(m, p, env.Length(p.length), [&](double t) {
    const double s = osc.Next(hz);
    return env.At(t, p.length) * (s + 0.2 * s * s);
  });
}

// Saw and square through a resonant low-pass whose cut-off snaps open on every note.
inline void DriveBass(Mixer& m, const Play& p) {
  SawOsc saw;
  PulseOsc square;
  Svf filter;
  const Adsr env{0.002, 0.1, 0.7, 0.04};
  const double hz = MidiToHz(p.midi);
  Render(m, p, env.Length(p.length), [&](double t) {
    const double raw = 0.7 * saw.Next(hz) + 0.4 * square.Next(hz * 0.5, 0.5);
    const double cutoff = 180.0 + 1400.0 * std::exp(-t * 18.0);
    return env.At(t, p.length) * filter.Low(raw, cutoff, 2.5);
  });
}

// Karplus-Strong string: a noise burst circulating in a damped delay line. `tone` low-passes the
// result (0 leaves it open); low strings need it, or the bass buzzes.
inline Instrument Pluck(double damping, double brightness, double tone = 0.0) {
  return [damping, brightness, tone](Mixer& m, const Play& p) {
    const double hz = MidiToHz(p.midi);
    const auto period = static_cast<std::size_t>(std::max(2.0, std::round(kSampleRate / hz)));
    std::vector<double> line(period);
    Rng rng(static_cast<std::uint64_t>(p.midi) * 131 + static_cast<std::uint64_t>(p.start * 977.0));
    OnePoleLow shape;
    for (double& v : line) v = shape.Process(rng.Bipolar(), brightness);
    std::size_t pos = 0;
    const double hold = p.length;
    const double tail = 0.08;
    OnePoleLow tone_filter;
    Render(m, p, hold + tail, [&](double t) {
      const std::size_t next = (pos + 1) % period;
      const double out = tone > 0 ? tone_filter.Process(line[pos], tone) : line[pos];
      line[pos] = damping * 0.5 * (line[pos] + line[next]);
      pos = next;
      const double release = t < hold ? 1.0 : 1.0 - (t - hold) / tail;
      return 2.5 * out * release * std::min(1.0, t / 0.001);
    });
  };
}

// Wooden bar: the fundamental with the bright fourth-harmonic strike of a marimba.
inline void Marimba(Mixer& m, const Play& p) {
  SineOsc f1, f4, f10;
  const double hz = MidiToHz(p.midi);
  const double len = std::min(0.9, p.length + 0.5);
  Render(m, p, len, [&](double t) {
    const double fade = t > len - 0.05 ? (len - t) / 0.05 : 1.0;
    const double v = f1.Next(hz) * std::exp(-t * 5.0) + 0.35 * f4.Next(hz * 4.0) * std::exp(-t * 22.0) +
                     0.1 * f10.Next(hz * 9.86) * std::exp(-t * 60.0);
    return v * fade * std::min(1.0, t / 0.0015);
  });
}

// Short organ chord stab for off-beat accents.
inline void Organ(Mixer& m, const Play& p) {
  SineOsc a, b, c;
  const Adsr env{0.004, 0.06, 0.5, 0.05};
  const double hz = MidiToHz(p.midi);
  Render(m, p, env.Length(p.length), [&](double t) {
    return env.At(t, p.length) * (0.6 * a.Next(hz) + 0.3 * b.Next(hz * 2.0) + 0.2 * c.Next(hz * 3.0));
  });
}

inline void Bell(Mixer& m, const Play& p) {
  SineOsc a, b, c;
  const double hz = MidiToHz(p.midi);
  Render(m, p, 1.2, [&](double t) {
    const double fade = t > 1.1 ? (1.2 - t) / 0.1 : 1.0;
    const double v = a.Next(hz) * std::exp(-t * 3.0) + 0.4 * b.Next(hz * 2.76) * std::exp(-t * 6.0) +
                     0.2 * c.Next(hz * 5.4) * std::exp(-t * 10.0);
    return v * fade * std::min(1.0, t / 0.001);
  });
}

// ---- Drums -----------------------------------------------------------------------------------

inline void Kick(Mixer& m, double at, double gain, double pan = 0) {
  SineOsc osc;
  const Play p{at, 0, 0, gain, pan, 0.0};
  Render(m, p, 0.4, [&](double t) {
    const double hz = 45.0 + 110.0 * std::exp(-t * 30.0);
    const double fade = t > 0.35 ? (0.4 - t) / 0.05 : 1.0;
    return SoftClip(1.5 * osc.Next(hz) * Strike(t, 0.001, 9.0)) * fade;
  });
}

inline void Snare(Mixer& m, double at, double gain, double pan = 0, double send = 0.15) {
  Rng rng(static_cast<std::uint64_t>(at * 1000.0) + 11);
  Svf filter;
  SineOsc tone;
  const Play p{at, 0, 0, gain, pan, send};
  Render(m, p, 0.25, [&](double t) {
    const double noise = filter.High(rng.Bipolar(), 1200.0) * Strike(t, 0.001, 18.0);
    const double body = tone.Next(190.0 - 30.0 * t) * Strike(t, 0.001, 30.0);
    return (0.7 * noise + 0.5 * body) * (t > 0.2 ? (0.25 - t) / 0.05 : 1.0);
  });
}

inline void Clap(Mixer& m, double at, double gain, double pan = 0, double send = 0.25) {
  Rng rng(static_cast<std::uint64_t>(at * 1000.0) + 13);
  Svf filter;
  const Play p{at, 0, 0, gain, pan, send};
  Render(m, p, 0.3, [&](double t) {
    // Three quick bursts, then a short decaying tail: several hands, not one.
    double env = 0;
    for (int k = 0; k < 3; ++k) env = std::max(env, Strike(t - 0.009 * k, 0.0005, 150.0));
    env = std::max(env, 0.6 * Strike(t - 0.027, 0.001, 14.0));
    return filter.Band(rng.Bipolar(), 1300.0, 1.2) * 2.0 * env * (t > 0.25 ? (0.3 - t) / 0.05 : 1.0);
  });
}

inline void Hat(Mixer& m, double at, double gain, double decay, double pan = 0.2) {
  Rng rng(static_cast<std::uint64_t>(at * 1000.0) + 17);
  Svf filter;
  const Play p{at, 0, 0, gain, pan, 0.05};
  const double len = std::min(0.5, 6.0 / decay);
  Render(m, p, len, [&](double t) {
    const double fade = t > len - 0.01 ? (len - t) / 0.01 : 1.0;
    return filter.High(rng.Bipolar(), 7500.0) * Strike(t, 0.0005, decay) * fade;
  });
}

inline void Shaker(Mixer& m, double at, double gain, double pan = -0.3) {
  Rng rng(static_cast<std::uint64_t>(at * 1000.0) + 19);
  Svf filter;
  const Play p{at, 0, 0, gain, pan, 0.1};
  Render(m, p, 0.12, [&](double t) {
    const double env = SmoothStep(0.0, 0.02, t) * std::exp(-t * 35.0);
    return filter.Band(rng.Bipolar(), 6000.0, 1.5) * env;
  });
}

inline void Tom(Mixer& m, double at, double hz, double gain, double pan = 0) {
  SineOsc osc;
  Rng rng(static_cast<std::uint64_t>(at * 1000.0) + 23);
  Svf skin;
  const Play p{at, 0, 0, gain, pan, 0.3};
  Render(m, p, 0.6, [&](double t) {
    const double f = hz * (1.0 + 0.5 * std::exp(-t * 25.0));
    const double fade = t > 0.55 ? (0.6 - t) / 0.05 : 1.0;
    return (osc.Next(f) * Strike(t, 0.001, 6.0) +
            0.3 * skin.Low(rng.Bipolar(), 800.0) * Strike(t, 0.0005, 40.0)) *
           fade;
  });
}

// Chip-style drums: pitched-down pulse for the kick, stepped noise for snare and hat.
inline void ChipKick(Mixer& m, double at, double gain) {
  TriangleOsc osc;
  const Play p{at, 0, 0, gain, 0, 0};
  Render(m, p, 0.18, [&](double t) {
    return osc.Next(60.0 + 200.0 * std::exp(-t * 35.0)) * Strike(t, 0.001, 18.0) *
           (t > 0.15 ? (0.18 - t) / 0.03 : 1.0);
  });
}

inline void ChipNoiseHit(Mixer& m, double at, double gain, double rate, double decay, double pan) {
  ChipNoise noise(static_cast<std::uint64_t>(at * 1000.0) + 29);
  const Play p{at, 0, 0, gain, pan, 0.05};
  const double len = std::min(0.4, 6.0 / decay);
  Render(m, p, len, [&](double t) {
    const double fade = t > len - 0.01 ? (len - t) / 0.01 : 1.0;
    return noise.Next(rate) * Strike(t, 0.0005, decay) * fade;
  });
}

// A noise swell into the downbeat; placed at the end of the loop it leads back into the start.
inline void Riser(Mixer& m, double at, double seconds, double gain) {
  Rng rng(31);
  Svf filter;
  const Play p{at, 0, 0, gain, 0, 0.4};
  Render(m, p, seconds, [&](double t) {
    const double k = t / seconds;
    const double fade = t > seconds - 0.01 ? (seconds - t) / 0.01 : 1.0;
    return filter.Band(rng.Bipolar(), 400.0 + 5000.0 * k * k, 2.0) * k * k * fade;
  });
}

// ---- Melody writer -----------------------------------------------------------------------------

// One note of a two-bar motif: position and length in sixteenths, and the melodic step
// (in scale degrees) from the previous note.
struct MotifNote {
  int step;
  int length;
  int move;
};
using Motif = std::vector<MotifNote>;

// How a melody moves: weights of the rhythm cells and of the interval sizes.
struct MelodyStyle {
  // quarter, two eighths, dotted eighth + sixteenth, four sixteenths, rest, off-beat eighth,
  // half note, two sixteenths + eighth
  std::array<double, 8> cells;
  // step sizes 0, 1, 2, 3, 4 scale degrees
  std::array<double, 5> moves;
  int low;   // lowest degree
  int high;  // highest degree
};

inline std::vector<std::pair<int, int>> Cell(int cell) {
  switch (cell) {
    case 0:
      return {{0, 4}};
    case 1:
      return {{0, 2}, {2, 2}};
    case 2:
      return {{0, 3}, {3, 1}};
    case 3:
      return {{0, 1}, {1, 1}, {2, 1}, {3, 1}};
    case 4:
      return {};
    case 5:
      return {{2, 2}};
    case 6:
      return {{0, 8}};
    default:
      return {{0, 1}, {1, 1}, {2, 2}};
  }
}

// Writes the rhythm and the contour of the beats `from_beat`..7 of a two-bar motif.
inline void WriteMotifBeats(Motif& motif, int from_beat, const MelodyStyle& style, Rng& rng) {
  int direction = rng.Chance(0.5) ? 1 : -1;
  for (int beat = from_beat; beat < 8;) {
    int cell = rng.Pick(style.cells);
    if (beat == 7) cell = rng.Chance(0.5) ? 0 : 4;  // breathe at the end of the phrase
    if (cell == 6 && beat % 2 == 1) cell = 0;       // half notes start on strong beats
    if (motif.empty() && cell == 4) cell = 0;       // a motif starts with a note
    for (auto [offset, length] : Cell(cell)) {
      int size = rng.Pick(style.moves);
      if (rng.Chance(0.25)) direction = -direction;
      if (size >= 3) direction = -direction;  // a leap is followed by a turn back
      motif.push_back({beat * 4 + offset, length, motif.empty() ? 0 : size * direction});
    }
    beat += cell == 6 ? 2 : 1;
  }
}

inline Motif MakeMotif(const MelodyStyle& style, Rng& rng) {
  Motif motif;
  WriteMotifBeats(motif, 0, style, rng);
  return motif;
}

// The same opening bar, a new second bar: the answer to a motif.
inline Motif Vary(const Motif& base, const MelodyStyle& style, Rng& rng) {
  Motif varied;
  for (const MotifNote& n : base) {
    if (n.step < 16) varied.push_back(n);
  }
  WriteMotifBeats(varied, 4, style, rng);
  return varied;
}

inline int NearestChordTone(int degree, const Chord& chord, int low, int high) {
  for (int d = 0; d < 7; ++d) {
    for (int sign : {1, -1}) {
      const int c = degree + sign * d;
      if (c >= low && c <= high && chord.Contains(c)) return c;
    }
  }
  return degree;
}

// Writes a melody over `chords` (one per bar). `form` has one letter per two bars: an upper-case
// letter is a motif, the same letter in lower case is its answer (first bar kept, second new).
inline std::vector<NoteEvent> ComposeMelody(const MelodyStyle& style, const std::vector<Chord>& chords,
                                            const std::string& form, std::uint64_t seed) {
  Rng rng(seed);
  std::array<Motif, 26> motifs;
  std::array<Motif, 26> answers;
  std::array<bool, 26> made{};
  for (char c : form) {
    const int i = std::toupper(static_cast<unsigned char>(c)) - 'A';
    if (made[static_cast<std::size_t>(i)]) continue;
    made[static_cast<std::size_t>(i)] = true;
    motifs[static_cast<std::size_t>(i)] = MakeMotif(style, rng);
    answers[static_cast<std::size_t>(i)] = Vary(motifs[static_cast<std::size_t>(i)], style, rng);
  }
  std::vector<NoteEvent> out;
  int degree = NearestChordTone((style.low + style.high) / 2, chords[0], style.low, style.high);
  for (std::size_t unit = 0; unit < form.size(); ++unit) {
    const char c = form[unit];
    const auto i = static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(c)) - 'A');
    const Motif& motif = std::isupper(static_cast<unsigned char>(c)) ? motifs[i] : answers[i];
    const int bar0 = static_cast<int>(unit) * 2;
    for (std::size_t k = 0; k < motif.size(); ++k) {
      const MotifNote& n = motif[k];
      const int bar = bar0 + n.step / 16;
      const Chord& chord = chords[static_cast<std::size_t>(bar) % chords.size()];
      int d = k == 0 ? degree : degree + n.move;
      if (d > style.high) d = style.high - (d - style.high);
      if (d < style.low) d = style.low + (style.low - d);
      const bool strong = n.step % 8 == 0 || n.length >= 4;
      const bool last = k + 1 == motif.size();
      if (strong || last) d = NearestChordTone(d, chord, style.low, style.high);
      degree = d;
      const double velocity = n.step % 4 == 0 ? 1.0 : 0.8;
      out.push_back({static_cast<double>(bar0 * 16 + n.step), static_cast<double>(n.length), d, velocity});
    }
  }
  return out;
}

// Turns degree-valued events into MIDI notes in `key`, shifted by `octave`.
inline std::vector<NoteEvent> InKey(std::vector<NoteEvent> events, const Key& key, int octave) {
  for (NoteEvent& e : events) e.midi = key.Midi(e.midi) + 12 * octave;
  return events;
}

inline void PlayPart(Mixer& m, const Clock& clock, const std::vector<NoteEvent>& part,
                     const Instrument& instrument, double gain, double pan, double send,
                     double legato = 0.9) {
  for (const NoteEvent& e : part) {
    const double start = clock.Seconds(e.step);
    const double held = clock.Seconds(e.step + e.length) - start;
    instrument(m, Play{start, held * legato, static_cast<double>(e.midi), gain * e.velocity, pan, send});
  }
}

// Pattern strings: one character per sixteenth, 'x' a hit, 'o' a soft hit, anything else silence.
inline void EachHit(const std::string& pattern, int bars,
                    const std::function<void(int step, double vel)>& hit) {
  const int steps = static_cast<int>(pattern.size());
  for (int s = 0; s < bars * 16; ++s) {
    const char c = pattern[static_cast<std::size_t>(s % steps)];
    if (c == 'x') hit(s, 1.0);
    if (c == 'o') hit(s, 0.55);
  }
}

// Sums the bus, adds the reverb return, removes DC and normalises.
inline AudioBuffer Finish(Mixer& m, double reverb_room, double reverb_gain) {
  m.send.Process([=](int channel) {
    auto reverb = std::make_shared<Reverb>(reverb_room, 0.35, 23 * channel);
    return std::function<double(double)>([reverb](double x) { return reverb->Process(x); });
  });
  for (std::size_t i = 0; i < m.dry.frames(); ++i) {
    for (int c = 0; c < 2; ++c) m.dry.At(i, c) += static_cast<float>(reverb_gain * m.send.At(i, c));
  }
  m.dry.Process([](int) {
    auto dc = std::make_shared<DcBlocker>();
    return std::function<double(double)>([dc](double x) { return dc->Process(x); });
  });
  // Level the four tracks by loudness, then catch the drum peaks that stick out.
  const double rms = m.dry.Rms();
  if (rms > 0) m.dry.Scale(DbToGain(-16.0) / rms);
  m.dry.LimitPeaks(DbToGain(-1.5), 0.002, 0.08);
  return std::move(m.dry);
}

inline std::vector<Chord> Chords(std::initializer_list<int> degrees, bool sevenths = false) {
  std::vector<Chord> out;
  for (int d : degrees) out.push_back({d, sevenths});
  return out;
}

}  // namespace music_detail

// bg1: a cheerful chiptune in C major: pulse lead, triangle bass, arpeggios and noise drums.
inline AudioBuffer MakeBg1() {
  using namespace music_detail;
  const Clock clock{126.0};
  constexpr int kBars = 16;
  const Key key{60, kMajor};
  // C G Am F | C G F G | Am F C G | F G C G
  const auto chords = Chords({0, 4, 5, 3, 0, 4, 3, 4, 5, 3, 0, 4, 3, 4, 0, 4});
  Mixer m(clock.Seconds(kBars * 16));

  const MelodyStyle style{{3, 5, 2, 1.2, 0.8, 1, 1.2, 1.5}, {0.8, 5, 2.5, 1, 0.6}, 0, 9};
  PlayPart(m, clock, InKey(ComposeMelody(style, chords, "AaAaBbAa", 0xC41F), key, 1), ChipLead, 0.28, 0.1,
           0.2);

  std::vector<NoteEvent> arp, bass;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = chords[static_cast<std::size_t>(bar)];
    const std::vector<int> tones = c.Tones();
    for (int s = 0; s < 16; ++s) {
      const int up = s % 4 == 3 ? tones[1] + 7 : tones[static_cast<std::size_t>(s % 3)];
      arp.push_back({static_cast<double>(bar * 16 + s), 1, key.Midi(up) + 12, s % 2 == 0 ? 1.0 : 0.7});
    }
    // Octave-jumping eighths with a walk on the last beat.
    const std::array<int, 8> walk = {0, 7, 0, 7, 0, 7, 4, 7};
    for (int e = 0; e < 8; ++e) {
      const int semis =
          walk[static_cast<std::size_t>(e)] == 7 ? 12 : (walk[static_cast<std::size_t>(e)] == 4 ? 7 : 0);
      bass.push_back({static_cast<double>(bar * 16 + e * 2), 2, key.Midi(c.degree) - 24 + semis, 1.0});
    }
  }
  PlayPart(m, clock, arp, ChipArp, 0.07, -0.4, 0.15, 0.8);
  PlayPart(m, clock, bass, ChipBass, 0.45, 0.0, 0.0, 0.8);

  const auto at = [&](int s) { return clock.Seconds(s); };
  EachHit("x.......x.x.....", kBars, [&](int s, double v) { ChipKick(m, at(s), 0.6 * v); });
  EachHit("....x.......x...", kBars,
          [&](int s, double v) { ChipNoiseHit(m, at(s), 0.35 * v, 9000, 14, 0.0); });
  EachHit("x.o.x.o.x.o.x.oo", kBars,
          [&](int s, double v) { ChipNoiseHit(m, at(s), 0.12 * v, 30000, 60, 0.3); });
  return Finish(m, 0.7, 0.6);
}

// bg2: calm, in F major at a walking pace: soft electric piano, flute, pad and shaker.
inline AudioBuffer MakeBg2() {
  using namespace music_detail;
  const Clock clock{80.0};
  constexpr int kBars = 12;
  const Key key{53, kMajor};
  // F Am Bb C | F Dm Gm C | Dm Bb Gm C, with sevenths for a softer colour
  const auto chords = Chords({0, 2, 3, 4, 0, 5, 1, 4, 5, 3, 1, 4}, true);
  Mixer m(clock.Seconds(kBars * 16));

  const MelodyStyle style{{4, 2, 1.5, 0.1, 1.5, 0.8, 3, 0.3}, {1, 5, 2, 0.8, 0.3}, 2, 10};
  PlayPart(m, clock, InKey(ComposeMelody(style, chords, "AaBbAa", 0xCA1A), key, 1), Flute, 0.22, 0.2, 0.45,
           0.95);

  std::vector<NoteEvent> keys, pad, bass;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = chords[static_cast<std::size_t>(bar)];
    const std::vector<int> t = c.Tones();
    // A slow broken chord, low to high and back.
    const std::array<int, 8> order = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int e = 0; e < 8; ++e) {
      const int degree = t[static_cast<std::size_t>(order[static_cast<std::size_t>(e)])] + 7;
      keys.push_back({static_cast<double>(bar * 16 + e * 2), 3, key.Midi(degree), e == 0 ? 1.0 : 0.75});
    }
    for (int k = 0; k < 3; ++k)
      pad.push_back({static_cast<double>(bar * 16), 16, key.Midi(t[static_cast<std::size_t>(k)]), 1.0});
    bass.push_back({static_cast<double>(bar * 16), 8, key.Midi(c.degree) - 12, 1.0});
    bass.push_back(
        {static_cast<double>(bar * 16 + 8), 8, key.Midi(c.degree + (bar % 2 == 0 ? 4 : 0)) - 12, 0.8});
  }
  PlayPart(m, clock, keys, EPiano, 0.16, -0.25, 0.4, 1.0);
  PlayPart(m, clock, pad, Pad(900.0, 0.8), 0.09, 0.0, 0.5, 0.95);
  PlayPart(m, clock, bass, SubBass, 0.4, 0.0, 0.0, 0.9);

  const auto at = [&](int s) { return clock.Seconds(s); };
  EachHit("x.........x.....", kBars, [&](int s, double v) { Kick(m, at(s), 0.35 * v); });
  EachHit("o.x.o.x.o.x.o.x.", kBars, [&](int s, double v) { Shaker(m, at(s), 0.09 * v); });
  return Finish(m, 0.85, 0.9);
}

// bg3: tense, in D harmonic minor: a driving filtered bass, a plucked ostinato, toms and ticks.
inline AudioBuffer MakeBg3() {
  using namespace music_detail;
  const Clock clock{112.0};
  constexpr int kBars = 16;
  const Key key{50, kHarmonicMinor};
  // Dm Dm Bb A | Dm Dm Gm A | Bb Gm A A | Dm Bb Gm A
  const auto chords = Chords({0, 0, 5, 4, 0, 0, 3, 4, 5, 3, 4, 4, 0, 5, 3, 4});
  Mixer m(clock.Seconds(kBars * 16));

  const MelodyStyle style{{2, 2, 2.5, 0.6, 3, 1.5, 1.5, 1}, {1, 4, 1.5, 0.8, 0.4}, 4, 11};
  PlayPart(m, clock, InKey(ComposeMelody(style, chords, "AaAaBbAa", 0x7E25), key, 1), Pluck(0.996, 3500.0),
           0.5, 0.25, 0.35, 0.9);

  std::vector<NoteEvent> bass, ostinato, pad;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = chords[static_cast<std::size_t>(bar)];
    const std::vector<int> t = c.Tones();
    for (int s = 0; s < 16; ++s) {
      if (s % 2 == 1 && s != 7 && s != 15) continue;  // steady eighths with two sixteenth kicks
      bass.push_back({static_cast<double>(bar * 16 + s), 1, key.Midi(c.degree) - 24 + (s == 14 ? 12 : 0),
                      s % 4 == 0 ? 1.0 : 0.8});
    }
    const std::array<int, 8> figure = {0, 2, 1, 2, 0, 2, 1, 3};
    for (int e = 0; e < 8; ++e) {
      const int idx = figure[static_cast<std::size_t>(e)];
      const int degree = idx == 3 ? t[0] + 7 : t[static_cast<std::size_t>(idx)];
      ostinato.push_back(
          {static_cast<double>(bar * 16 + e * 2), 1, key.Midi(degree) + 12, e % 2 == 0 ? 0.9 : 0.6});
    }
    for (int k = 0; k < 3; ++k)
      pad.push_back({static_cast<double>(bar * 16), 16, key.Midi(t[static_cast<std::size_t>(k)]) - 12, 1.0});
  }
  PlayPart(m, clock, bass, DriveBass, 0.42, 0.0, 0.0, 0.8);
  PlayPart(m, clock, ostinato, Pluck(0.99, 2500.0), 0.22, -0.35, 0.3, 0.6);
  PlayPart(m, clock, pad, Pad(500.0, 1.5), 0.12, 0.0, 0.5, 0.95);

  const auto at = [&](int s) { return clock.Seconds(s); };
  EachHit("x.....x...x.....", kBars, [&](int s, double v) { Kick(m, at(s), 0.5 * v); });
  EachHit("............x...", kBars, [&](int s, double v) { Snare(m, at(s), 0.3 * v, 0.0, 0.3); });
  EachHit("xoooxoooxoooxooo", kBars, [&](int s, double v) { Hat(m, at(s), 0.08 * v, 70.0, 0.35); });
  EachHit(
      "x...............x...............x...............x.....x.x.x.x.", kBars / 4 * 4,
      [&](int s, double v) { Tom(m, at(s), s % 64 >= 56 ? 110.0 + 10.0 * (s % 8) : 82.0, 0.45 * v, -0.2); });
  Riser(m, at(kBars * 16 - 16), clock.Steps(16), 0.25);
  return Finish(m, 0.8, 0.7);
}

// bg4: bouncy, in G major with a shuffle: marimba lead, jumping bass, off-beat organ, claps.
inline AudioBuffer MakeBg4() {
  using namespace music_detail;
  const Clock clock{120.0, 0.6};
  constexpr int kBars = 16;
  const Key key{55, kMajor};
  // G Em C D | G Em Am D | C D Bm Em | C D G D
  const auto chords = Chords({0, 5, 3, 4, 0, 5, 1, 4, 3, 4, 2, 5, 3, 4, 0, 4});
  Mixer m(clock.Seconds(kBars * 16));

  const MelodyStyle style{{2, 5, 1, 0.3, 1, 2.5, 0.5, 0.5}, {0.6, 3, 3, 1.5, 0.8}, 3, 12};
  PlayPart(m, clock, InKey(ComposeMelody(style, chords, "AaBbAaBa", 0xB0B4), key, 1), Marimba, 0.36, -0.15,
           0.25);

  std::vector<NoteEvent> bass, stabs;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = chords[static_cast<std::size_t>(bar)];
    const std::vector<int> t = c.Tones();
    // Root on the beat, octave on the off-beat: the bounce.
    for (int beat = 0; beat < 4; ++beat) {
      const int root = key.Midi(beat == 3 ? c.degree + 4 : c.degree) - 24;
      bass.push_back({static_cast<double>(bar * 16 + beat * 4), 2, root, 1.0});
      bass.push_back({static_cast<double>(bar * 16 + beat * 4 + 2), 2, root + 12, 0.7});
      for (int k = 0; k < 3; ++k) {
        stabs.push_back({static_cast<double>(bar * 16 + beat * 4 + 2), 1,
                         key.Midi(t[static_cast<std::size_t>(k)] + 7) - 12, 1.0});
      }
    }
  }
  PlayPart(m, clock, bass, Pluck(0.993, 1800.0, 700.0), 0.75, 0.0, 0.0, 0.7);
  PlayPart(m, clock, stabs, Organ, 0.07, 0.3, 0.2, 0.8);

  const auto at = [&](int s) { return clock.Seconds(s); };
  EachHit("x.......x.....x.", kBars, [&](int s, double v) { Kick(m, at(s), 0.55 * v); });
  EachHit("....x.......x...", kBars, [&](int s, double v) { Clap(m, at(s), 0.4 * v); });
  EachHit("x.o.x.o.x.o.x.ox", kBars, [&](int s, double v) { Hat(m, at(s), 0.1 * v, 45.0); });
  return Finish(m, 0.75, 0.6);
}

}  // namespace synth
