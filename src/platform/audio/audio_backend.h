// The sound output behind AudioSystem: SDL_mixer in the game, a recording stand-in in tests, or
// silence. Backends only make noise; which voice is still playing is decided by AudioSystem in
// game time, so every backend reports the same thing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/audio/audio_clip.h"

namespace ink {

// One playing sound. 0 means none.
using VoiceId = uint64_t;

struct VoiceStart {
  VoiceId voice = 0;
  const ClipInfo* clip = nullptr;  // as returned by Load
  float volume = 1;                // 0..1, mute and master volume already applied
  bool loop = false;
  double time = 0;     // game seconds
  std::string source;  // name of the object whose AudioSource asked, for logs and tests
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Makes the file ready to play. Nothing (after one logged line) when it cannot be used.
  virtual std::optional<ClipInfo> Load(const std::string& path) = 0;
  virtual void Start(const VoiceStart& start) = 0;
  // Ends a voice early. Called at most once per voice, never after Ended.
  virtual void Stop(VoiceId voice, double time) = 0;
  // A non-looping voice reached the end of its clip in game time; the backend may forget it.
  virtual void Ended(VoiceId voice, double time) {}
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // Pauses or resumes every voice, e.g. while the window is in the background.
  virtual void SetPaused(bool paused) = 0;
};

// Plays nothing; clips still have their real lengths so isPlaying behaves as with sound.
class SilentAudioBackend final : public AudioBackend {
 public:
  std::optional<ClipInfo> Load(const std::string& path) override;
  void Start(const VoiceStart&) override {}
  void Stop(VoiceId, double) override {}
  void SetVolume(VoiceId, float) override {}
  void SetPaused(bool) override {}
};

}  // namespace ink
