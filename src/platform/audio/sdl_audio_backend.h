// The game's sound output on SDL_mixer: every clip is a chunk played on a mixer channel (music
// tracks too: one at a time, so a channel serves as well as the music stream and keeps one path).
#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace ink {

class SdlAudioBackend final : public AudioBackend {
 public:
  // Opens the default output. When that fails, one line is logged and the backend stays silent;
  // clips still load (header only) so that the game runs unchanged.
  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  bool open() const;

  std::optional<ClipInfo> Load(const std::string& path) override;
  void Start(const VoiceStart& start) override;
  void Stop(VoiceId voice, double time) override;
  void Ended(VoiceId voice, double time) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetPaused(bool paused) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ink
