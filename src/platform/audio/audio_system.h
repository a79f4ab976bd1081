// AudioSystem: the scene's sound service. Owns the backend, caches clips, hands out voices and
// decides in game time when a voice has finished, so that headless runs behave like the game.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/audio/audio_backend.h"
#include "platform/scene/scene.h"

namespace ink {

class AudioSystem final : public System {
 public:
  // A null backend plays nothing (SilentAudioBackend). Install it once per scene:
  //   scene.AddSystem<AudioSystem>(scene, std::make_unique<SdlAudioBackend>());
  explicit AudioSystem(Scene& scene, std::unique_ptr<AudioBackend> backend = nullptr);
  ~AudioSystem() override;

  // The scene's system; a silent one is added (and that logged once) when none was installed.
  static AudioSystem& Of(Scene& scene);

  AudioBackend& backend() { return *backend_; }

  struct PlayOptions {
    float volume = 1;  // 0..1
    bool loop = false;
    std::string source;  // for logs and the recording backend
  };
  // Starts `clip` (a sound id or a .wav path, see ResolveClipPath). Returns 0 when the clip cannot
  // be played; the reason is logged once per clip.
  VoiceId Play(std::string_view clip, const PlayOptions& options);
  void Stop(VoiceId voice);
  // True from Play until Stop, or until the clip's length has passed in game time (never for loops).
  bool IsPlaying(VoiceId voice) const;
  void SetVolume(VoiceId voice, float volume);
  // Length of a clip in seconds, 0 when it cannot be loaded.
  double ClipLength(std::string_view clip);

  // Scales every voice; 0..1.
  void SetMasterVolume(float volume);
  float masterVolume() const { return master_; }
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  void EndOfFrame(Scene&) override;  // reports voices that reached their end

 private:
  struct Voice {
    const ClipInfo* clip;
    double start;
    float volume;
    bool loop;
  };
  const ClipInfo* LoadClip(std::string_view clip);
  double Now() const { return scene_.time().time; }

  Scene& scene_;
  std::unique_ptr<AudioBackend> backend_;
  std::unordered_map<std::string, std::unique_ptr<ClipInfo>> clips_;  // null: failed, logged
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId nextVoice_ = 1;
  float master_ = 1;
  bool paused_ = false;
};

}  // namespace ink
