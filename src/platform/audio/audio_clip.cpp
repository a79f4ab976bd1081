// Clip name resolution and the WAV header reader.
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

#include "platform/assets/data_root.h"

namespace ink {

namespace {

bool IsSoundIdChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool EndsWithWav(std::string_view s) {
  if (s.size() < 4) return false;
  std::string_view ext = s.substr(s.size() - 4);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(ext[0]) == '.' && lower(ext[1]) == 'w' && lower(ext[2]) == 'a' && lower(ext[3]) == 'v';
}

bool HasDotDotSegment(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

std::string& GeneratedDirSlot() {
  static std::string dir = (GeneratedDir() / "audio").string();
  return dir;
}

}  // namespace

const std::string& GeneratedAudioDir() { return GeneratedDirSlot(); }
void SetGeneratedAudioDir(std::string dir) { GeneratedDirSlot() = std::move(dir); }

std::optional<std::string> ResolveClipPath(std::string_view clip, std::string* error) {
  if (clip.empty()) {
    SetError(error, "no clip given");
    return std::nullopt;
  }
  if (EndsWithWav(clip)) {
    if (HasDotDotSegment(clip)) {
      SetError(error, "clip path may not contain '..': " + std::string(clip));
      return std::nullopt;
    }
    if (clip.front() == '/') return std::string(clip);
    return (AssetsDir() / std::string(clip)).string();
  }
  for (char c : clip) {
    if (!IsSoundIdChar(c)) {
      SetError(error, "not a sound id or .wav path: " + std::string(clip));
      return std::nullopt;
    }
  }
  return GeneratedAudioDir() + "/" + std::string(clip) + ".wav";
}

std::optional<ClipInfo> ReadWavInfo(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, "cannot open " + path);
    return std::nullopt;
  }
  std::array<unsigned char, 12> riff{};
  if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
      std::string_view(reinterpret_cast<char*>(riff.data()), 4) != "RIFF" ||
      std::string_view(reinterpret_cast<char*>(riff.data()) + 8, 4) != "WAVE") {
    SetError(error, path + " is not a RIFF/WAVE file");
    return std::nullopt;
  }
  bool haveFormat = false;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  // Walk the chunks: "fmt " must come before "data"; anything else is skipped.
  for (int guard = 0; guard < 64; ++guard) {
    std::array<unsigned char, 8> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) break;
    std::string_view tag(reinterpret_cast<char*>(head.data()), 4);
    uint32_t size = Le32(head.data() + 4);
    if (tag == "fmt ") {
      if (size < 16) break;
      std::array<unsigned char, 16> fmt{};
      if (!in.read(reinterpret_cast<char*>(fmt.data()), fmt.size())) break;
      format = Le16(fmt.data());
      channels = Le16(fmt.data() + 2);
      rate = Le32(fmt.data() + 4);
      bits = Le16(fmt.data() + 14);
      if (format == 0xFFFE && size >= 26) {  // extensible: the real format is in the sub-format GUID
        std::array<unsigned char, 10> ext{};
        if (!in.read(reinterpret_cast<char*>(ext.data()), ext.size())) break;
        format = Le16(ext.data() + 8);
        in.seekg(static_cast<std::streamoff>(size - 26 + (size & 1)), std::ios::cur);
      } else {
        in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
      }
      haveFormat = true;
    } else if (tag == "data") {
      if (!haveFormat) {
        SetError(error, path + ": data before format");
        return std::nullopt;
      }
      bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      bool flt = format == 3 && (bits == 32 || bits == 64);
      if (!(pcm || flt) || channels == 0 || channels > 8 || rate == 0 || rate > 384000) {
        SetError(error, path + ": unsupported WAV format (format " + std::to_string(format) + ", " +
                            std::to_string(bits) + " bits, " + std::to_string(channels) + " channels, " +
                            std::to_string(rate) + " Hz)");
        return std::nullopt;
      }
      // A truncated file plays what is there.
      std::streampos here = in.tellg();
      in.seekg(0, std::ios::end);
      std::streamoff available = in.tellg() - here;
      uint64_t bytes = std::min<uint64_t>(size, available > 0 ? static_cast<uint64_t>(available) : 0);
      uint64_t frameBytes = uint64_t(channels) * (bits / 8);
      ClipInfo info;
      info.path = path;
      info.sampleRate = static_cast<int>(rate);
      info.channels = channels;
      info.seconds = static_cast<double>(bytes / frameBytes) / rate;
      return info;
    } else {
      in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
    }
    if (!in) break;
  }
  SetError(error, path + ": no audio data found");
  return std::nullopt;
}

}  // namespace ink
