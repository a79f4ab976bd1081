// Sound player: effects, music tracks and the persisted switches.
#include "screens/audio_controll.h"

#include <iterator>

#include "flow/game_services.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/scene/registry.h"

namespace ink {

// Plays sound effects by id and keeps one music track running, with two switches that gate both.
// Awake loads the switches from the preference store into soundon and musicon, and playback then
// reads only these fields. A change to them lasts beyond this run once SaveValue writes it back.
// Start relies on Awake having settled which instance is the singleton.
INK_REGISTER_COMPONENT(AudioControll);
INK_REGISTER_OPERATION(AudioControll, PlayRandomBGsound);
INK_REGISTER_OPERATION(AudioControll, SaveValue);

void AudioControll::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("audios", audios);
  v.Field("bgsounds", bgsounds);
}

void AudioControll::Awake() {
  if (ClaimSingleton(instance, this)) FlowHooks::Of(scene()).sound.Set(this);
  soundon = soundvalue();
  musicon = musivalue();
}

void AudioControll::Start() {
  if (instance == this) PlayRandomBGsound();
}

void AudioControll::OnDestroy() { ReleaseSingleton(instance, this); }

// A key never written reads as 0, which means on, and so does a scene without a store. A stored 1
// gives off.
bool AudioControll::SwitchedOn(const char* key) const {
  GameServices* services = GameServices::Of(scene());
  return !(services && services->prefs) || services->prefs->GetInt(key, 0) == 0;
}

void AudioControll::StoreSwitch(const char* key, bool on) {
  GameServices* services = GameServices::Of(scene());
  if (services && services->prefs)
    services->prefs->SetInt(key, on ? 0 : 1);
  else
    Log::Error("audio", "no preference store in this scene: the ", key, " switch is not saved");
}

bool AudioControll::soundvalue() const { return SwitchedOn(kSoundKey); }
void AudioControll::SetSoundvalue(bool on) { StoreSwitch(kSoundKey, on); }
bool AudioControll::musivalue() const { return SwitchedOn(kMusicKey); }
void AudioControll::SetMusivalue(bool on) { StoreSwitch(kMusicKey, on); }

void AudioControll::SaveValue() {
  SetSoundvalue(soundon);
  SetMusivalue(musicon);
}

void AudioControll::PlaySound(std::string_view id) {
  if (!soundon) return;
  for (Audiosound& entry : audios) {
    // The first match ends the search even when it has no source; an unknown id plays nothing.
    if (entry.id != id) continue;
    if (entry.audio) entry.audio->Play();
    return;
  }
}

void AudioControll::PlayRandomBGsound() {
  if (musicon) {
    // Range must leave out its upper bound here: the size is 4 and the last index is 3.
    PlayBGSound(kTracks[scene().random().Range(0, int(std::size(kTracks)))]);
  } else if (bgsound && bgsound->audio) {
    bgsound->audio->Stop();
  }
}

void AudioControll::PlayBGSound(std::string_view id) {
  if (bgsound && bgsound->audio) bgsound->audio->Stop();
  if (!musicon) return;
  for (Audiosound& entry : bgsounds) {
    if (entry.id != id) continue;
    // Kept as a copy, so the track can be stopped later and still names currentTrack after it
    // stops.
    bgsound = entry;
    if (entry.audio) entry.audio->Play();
    return;
  }
}

}  // namespace ink
