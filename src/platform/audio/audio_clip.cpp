// Clip name resolution and the WAV and Ogg Vorbis header readers.
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/assets/data_root.h"

namespace ink {

namespace {

// Spelled out as ASCII ranges, so the locale has no say. Dots and slashes fail, which keeps an id
// a single file name once ResolveClipPath appends it to a directory.
bool IsSoundIdChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Compares the last four characters without regard to ASCII case, so "Hit.WAV" counts; anything
// shorter than four cannot match.
bool EndsWithWav(std::string_view s) {
  if (s.size() < 4) return false;
  std::string_view ext = s.substr(s.size() - 4);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(ext[0]) == '.' && lower(ext[1]) == 'w' && lower(ext[2]) == 'a' && lower(ext[3]) == 'v';
}

// Splits on both slash kinds and compares whole segments: "a/../b.wav" is caught, while "a..b.wav"
// passes because its dots are only part of a name.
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

// Callers that don't want the reason may pass null; the text is then dropped.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Each byte is widened to unsigned before shifting, since a top byte of 0x80 or more shifted by 24
// would not fit a signed int. Bytes 44 AC 00 00 (hex) give 68 + 172 * 256 = 44100.
uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// One string shared by the getter and the setter. The default is computed on the first call of
// either, and a later set replaces it for every following lookup.
std::string& GeneratedDirSlot() {
  static std::string dir = (GeneratedDir() / "audio").string();
  return dir;
}

}  // namespace

const std::string& GeneratedAudioDir() { return GeneratedDirSlot(); }
void SetGeneratedAudioDir(std::string dir) { GeneratedDirSlot() = std::move(dir); }

// A name ending in .wav is treated as a path, anything else as a generated sound's id. Success
// only means a path could be formed: a missing .wav file shows up when the caller opens it.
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
    // An absolute path is used as given; other paths are taken relative to the assets directory.
    if (clip.front() == '/') return std::string(clip);
    return (AssetsDir() / std::string(clip)).string();
  }
  // A dot is not an id character, so "hit.ogg" is refused here; Ogg files are reached only through
  // their bare id.
  for (char c : clip) {
    if (!IsSoundIdChar(c)) {
      SetError(error, "not a sound id or .wav path: " + std::string(clip));
      return std::nullopt;
    }
  }
  std::string base = GeneratedAudioDir() + "/" + std::string(clip);
  // With an error code the check returns false instead of throwing, so a failed lookup falls
  // through to the .wav name.
  std::error_code ec;
  if (std::filesystem::is_regular_file(base + ".ogg", ec)) return base + ".ogg";
  return base + ".wav";
}

// Reads only chunk headers and the format fields, then works out the length from the size of the
// data chunk; no samples are decoded.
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
      // 16 bytes are already read and 10 more follow, so 26 are consumed; the last two of them
      // open the GUID and hold the format code. A 40-byte chunk leaves 14 to skip.
      if (format == 0xFFFE && size >= 26) {  // extensible: the real format is in the sub-format GUID
        std::array<unsigned char, 10> ext{};
        if (!in.read(reinterpret_cast<char*>(ext.data()), ext.size())) break;
        format = Le16(ext.data() + 8);
        in.seekg(static_cast<std::streamoff>(size - 26 + (size & 1)), std::ios::cur);
      } else {
        // Chunks are padded to an even length and the pad byte is not counted in size, hence the
        // size & 1. A size of 18 skips 2 more bytes.
        in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
      }
      haveFormat = true;
    } else if (tag == "data") {
      if (!haveFormat) {
        SetError(error, path + ": data before format");
        return std::nullopt;
      }
      // These checks also protect the divisions below: at least 8 bits and one channel keep
      // frameBytes above zero, and rate is nonzero.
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
      // The integer division drops an incomplete last frame. 16-bit stereo has 4-byte frames, so
      // 176402 bytes make 44100 frames, exactly 1 second at 44100 Hz.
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

// Walks the file page by page without decoding: format comes from the first page, length from the
// last usable granule position, which for Vorbis counts samples per channel.
std::optional<ClipInfo> ReadOggInfo(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, "cannot open " + path);
    return std::nullopt;
  }
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  // Page: "OggS", version, flags, granule position (64 bits), serial, sequence, CRC, segment count,
  // segment table, then the segments.
  constexpr size_t kHead = 27;
  size_t at = 0;
  uint32_t serial = 0;
  int channels = 0;
  uint32_t rate = 0;
  int64_t lastGranule = -1;
  bool first = true;
  while (at + kHead <= bytes.size()) {
    const unsigned char* page = bytes.data() + at;
    if (page[0] != 'O' || page[1] != 'g' || page[2] != 'g' || page[3] != 'S' || page[4] != 0) {
      if (first) {
        SetError(error, path + " is not an Ogg file");
        return std::nullopt;
      }
      break;  // trailing bytes after the last page
    }
    const size_t segments = page[26];
    if (at + kHead + segments > bytes.size()) break;
    size_t body = 0;
    // The segment table holds one length byte per segment, and their sum is the body size: 255,
    // 255 and 10 give 520.
    for (size_t i = 0; i < segments; ++i) body += page[kHead + i];
    const size_t bodyAt = at + kHead + segments;
    if (bodyAt + body > bytes.size()) break;  // a truncated page: the length so far stands
    const uint64_t granule = uint64_t(Le32(page + 6)) | (uint64_t(Le32(page + 10)) << 32);
    const uint32_t pageSerial = Le32(page + 14);
    if (first) {
      // The first packet is the Vorbis identification header: type 1, "vorbis", version,
      // channels, sample rate.
      const unsigned char* id = bytes.data() + bodyAt;
      // The 16-byte minimum covers the sample rate read at offsets 12 to 15.
      if (body < 16 || id[0] != 1 || std::string_view(reinterpret_cast<const char*>(id) + 1, 6) != "vorbis") {
        SetError(error, path + ": the Ogg stream is not Vorbis");
        return std::nullopt;
      }
      channels = id[11];
      rate = Le32(id + 12);
      serial = pageSerial;
      first = false;
    } else if (pageSerial == serial && granule != ~uint64_t(0)) {
      lastGranule = int64_t(granule);
    }
    at = bodyAt + body;
  }
  if (first) {
    SetError(error, path + " is not an Ogg file");
    return std::nullopt;
  }
  if (channels == 0 || channels > 8 || rate == 0 || rate > 384000) {
    SetError(error, path + ": unsupported Vorbis stream (" + std::to_string(channels) + " channels, " +
                        std::to_string(rate) + " Hz)");
    return std::nullopt;
  }
  ClipInfo info;
  info.path = path;
  info.sampleRate = static_cast<int>(rate);
  info.channels = channels;
  // 441000 samples at 44100 Hz give 10 seconds. Without a positive granule after the first page
  // the length is 0, yet the clip is still returned.
  info.seconds = lastGranule > 0 ? static_cast<double>(lastGranule) / rate : 0.0;
  return info;
}

// The extension alone picks the reader, in any letter case. Everything but .ogg goes to the WAV
// reader, which rejects other content by its RIFF check.
std::optional<ClipInfo> ReadClipInfo(const std::string& path, std::string* error) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const size_t n = path.size();
  if (n >= 4 && path[n - 4] == '.' && lower(path[n - 3]) == 'o' && lower(path[n - 2]) == 'g' &&
      lower(path[n - 1]) == 'g')
    return ReadOggInfo(path, error);
  return ReadWavInfo(path, error);
}

}  // namespace ink
