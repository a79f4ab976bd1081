// AudioSource: voices started through the scene's AudioSystem.
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace ink {

// Keeps the ids of the voices a component has started and forwards its settings to them. Play
// holds one main voice in voice_, while PlayOneShot adds to oneShots_ along with each scale, so
// that later volume or mute changes can be recomputed per voice. Disabling or destroying the
// component ends them all through Stop.
INK_REGISTER_COMPONENT(AudioSource);

void AudioSource::Reflect(FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("volume", volume);
  v.Field("loop", loop);
  v.Field("mute", mute);
  v.Field("playOnAwake", playOnAwake);
}

float AudioSource::EffectiveVolume(float scale) const {
  // The scale has no upper limit here: volume 0.5 with scale 3 gives 1.5, which AudioSystem clamps
  // to 1.
  return mute ? 0.0f : math::Clamp01(volume) * std::max(0.0f, scale);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning("audio", "cannot play the inactive audio source on ", gameObject()->name());
    return;
  }
  AudioSystem& audio = AudioSystem::Of(scene());
  if (voice_) audio.Stop(voice_);
  // Becomes 0 if the clip can't be played, which isPlaying reads as silent.
  voice_ = audio.Play(clip, {EffectiveVolume(1), loop, gameObject()->name()});
}

void AudioSource::Stop() {
  // Without an owner there is no scene to ask. GetSystem is used rather than Of, so stopping never
  // installs an audio system.
  if (!gameObject()) return;
  AudioSystem* audio = scene().GetSystem<AudioSystem>();
  if (audio) {
    if (voice_) audio->Stop(voice_);
    for (auto& s : oneShots_) audio->Stop(s.voice);
  }
  voice_ = 0;
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  if (!voice_) return false;
  AudioSystem* audio = scene().GetSystem<AudioSystem>();
  return audio && audio->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(std::string_view oneShotClip, float volumeScale) {
  if (!IsActiveAndEnabled()) {
    Log::Warning("audio", "cannot play the inactive audio source on ", gameObject()->name());
    return;
  }
  AudioSystem& audio = AudioSystem::Of(scene());
  // Forget one-shots that have ended so the list stays short.
  std::erase_if(oneShots_, [&](const OneShot& s) { return !audio.IsPlaying(s.voice); });
  // An id of 0 means nothing started, so it isn't recorded.
  if (VoiceId id = audio.Play(oneShotClip, {EffectiveVolume(volumeScale), false, gameObject()->name()}))
    oneShots_.push_back({id, volumeScale});
}

void AudioSource::ApplyVolume() {
  AudioSystem* audio = gameObject() ? scene().GetSystem<AudioSystem>() : nullptr;
  if (!audio) return;
  if (voice_) audio->SetVolume(voice_, EffectiveVolume(1));
  for (auto& s : oneShots_) audio->SetVolume(s.voice, EffectiveVolume(s.scale));
}

void AudioSource::SetVolume(float v) {
  volume = math::Clamp01(v);
  ApplyVolume();
}

void AudioSource::SetMute(bool m) {
  mute = m;
  ApplyVolume();
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
// After OnDisable has run this finds no voices left, so the repeat does nothing.
void AudioSource::OnDestroy() { Stop(); }

}  // namespace ink
