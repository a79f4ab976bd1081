// Build-time sound synthesiser: writes every sound effect and music track of the game as a
// 16-bit PCM WAV file. Usage: synth OUTDIR  (writes OUTDIR/<id>.wav)
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "audio_buffer.h"
#include "effects.h"
#include "music.h"
#include "wav_writer.h"

namespace {

struct Sound {
  const char* id;
  std::function<synth::AudioBuffer()> make;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).empty() || std::string(argv[1])[0] == '-') {
    std::fprintf(stderr, "usage: synth OUTDIR\n");
    return 2;
  }
  const std::filesystem::path dir(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "synth: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }

  const std::vector<Sound> sounds = {
      {"win", synth::MakeWin},         {"lose", synth::MakeLose},     {"boom", synth::MakeBoom},
      {"gunshot", synth::MakeGunshot}, {"arow", synth::MakeArow},     {"sword", synth::MakeSword},
      {"button", synth::MakeButton},   {"bg1", synth::MakeBg1},       {"bg2", synth::MakeBg2},
      {"bg3", synth::MakeBg3},         {"bg4", synth::MakeBg4},       {"shield", synth::MakeShield},
      {"thud", synth::MakeThud},       {"locked", synth::MakeLocked},
  };
  // Each sound is independent: render them side by side to keep the build step short.
  std::vector<synth::AudioBuffer> buffers(sounds.size(), synth::AudioBuffer(0, 1, false));
  {
    std::vector<std::jthread> workers;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
      workers.emplace_back([&, i] { buffers[i] = sounds[i].make(); });
    }
  }
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    const Sound& s = sounds[i];
    const synth::AudioBuffer& buffer = buffers[i];
    const std::filesystem::path out = dir / (std::string(s.id) + ".wav");
    // Write beside the target and rename, so an interrupted build never leaves half a file.
    const std::filesystem::path tmp = dir / (std::string(s.id) + ".wav.tmp");
    if (!synth::WriteWav(tmp.string(), buffer)) {
      std::fprintf(stderr, "synth: cannot write %s\n", tmp.string().c_str());
      return 1;
    }
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
      std::fprintf(stderr, "synth: cannot write %s: %s\n", out.string().c_str(), ec.message().c_str());
      return 1;
    }
    std::printf("synth: %-8s %6.2f s  %d ch  peak %.3f\n", s.id, buffer.seconds(), buffer.channels(),
                buffer.Peak());
  }
  return 0;
}
