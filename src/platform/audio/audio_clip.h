// Audio clips: where a clip name points on disk, and what a WAV or Ogg Vorbis file's headers say
// about it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ink {

// A clip ready to play: its file and length. `missing` is set only by test backends that stand in
// for a file that is not there.
struct ClipInfo {
  std::string path;
  double seconds = 0;
  int sampleRate = 0;
  int channels = 0;
  bool missing = false;
};

// A clip name is either a sound id ("win", letters, digits, '_' and '-') that names the
// synthesised file <generated>/audio/<id>.wav (or <id>.ogg, where the build compressed it), or a path to a
// .wav file: absolute, or relative to the assets folder without ".." segments. Returns nothing (and sets
// `error`) for anything else.
std::optional<std::string> ResolveClipPath(std::string_view clip, std::string* error = nullptr);

// The folder synthesised clips are read from; GeneratedDir() / "audio" unless changed.
const std::string& GeneratedAudioDir();
void SetGeneratedAudioDir(std::string dir);

// Reads the header of a PCM (8/16/24/32-bit) or float WAV file. A missing, short or malformed file
// gives nothing and a one-line reason in `error`.
std::optional<ClipInfo> ReadWavInfo(const std::string& path, std::string* error = nullptr);

// Reads an Ogg Vorbis file's identification header and, from its last page, its length.
std::optional<ClipInfo> ReadOggInfo(const std::string& path, std::string* error = nullptr);

// ReadOggInfo for a ".ogg" path, ReadWavInfo for any other.
std::optional<ClipInfo> ReadClipInfo(const std::string& path, std::string* error = nullptr);

}  // namespace ink
