// AudioSource: a component that plays one clip (a sound id such as "win", or a .wav path) through
// the scene's AudioSystem, plus any number of one-shots.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/scene/component.h"

namespace ink {

class AudioSource final : public Component {
  INK_COMPONENT(AudioSource)
 public:
  // Template fields.
  std::string clip;  // sound id or .wav path, see ResolveClipPath
  float volume = 1;  // 0..1
  bool loop = false;
  bool mute = false;         // keeps playing, silently
  bool playOnAwake = false;  // plays each time the source becomes enabled

  void Reflect(FieldVisitor& v) override;

  // Starts `clip` from its beginning, stopping what this source played before (one-shots go on).
  // A source that is not active and enabled does not play (logged).
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // True while the clip started by Play is sounding (in game time); one-shots do not count.
  bool isPlaying() const;
  // Plays another clip alongside, at volume × volumeScale; Stop ends it too.
  void PlayOneShot(std::string_view oneShotClip, float volumeScale = 1);

  void SetVolume(float v);
  void SetMute(bool m);
  void SetClip(std::string c) { clip = std::move(c); }  // takes effect at the next Play

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float EffectiveVolume(float scale) const;
  void ApplyVolume();

  VoiceId voice_ = 0;
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  std::vector<OneShot> oneShots_;
};

}  // namespace ink
