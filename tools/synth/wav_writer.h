// Writes an AudioBuffer as a 16-bit PCM WAV file, byte by byte so the result does not
// depend on the host's endianness.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "audio_buffer.h"

namespace synth {

namespace wav_detail {
inline void Put16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
inline void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
inline void PutTag(std::vector<unsigned char>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}
}  // namespace wav_detail

// Converts a float sample to 16 bits; values beyond full scale are held at full scale.
inline std::int16_t ToPcm16(float v) {
  const long s = std::lround(static_cast<double>(v) * 32767.0);
  return static_cast<std::int16_t>(s > 32767 ? 32767 : (s < -32767 ? -32767 : s));
}

// Returns false when the file cannot be written.
inline bool WriteWav(const std::string& path, const AudioBuffer& buffer) {
  using namespace wav_detail;
  const auto channels = static_cast<std::uint32_t>(buffer.channels());
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(buffer.data().size()) * 2u;
  std::vector<unsigned char> out;
  out.reserve(44 + data_bytes);
  PutTag(out, "RIFF");
  Put32(out, 36 + data_bytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, kSampleRate);
  Put32(out, kSampleRate * channels * 2);
  Put16(out, channels * 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, data_bytes);
  for (float v : buffer.data()) Put16(out, static_cast<std::uint16_t>(ToPcm16(v)));

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace synth
