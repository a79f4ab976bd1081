// The game's single sound player: effects by id, a random music track at start and at every level
// load, and the two switches (effects, music) kept in the preference store as "sound" and
// "music", where 1 means switched off.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/flow_hooks.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"

namespace ink {

class AudioControll : public Component, public SoundBoard {
  INK_COMPONENT(AudioControll)

 public:
  static inline AudioControll* instance = nullptr;
  static constexpr const char* kSoundKey = "sound";
  static constexpr const char* kMusicKey = "music";
  static constexpr const char* kTracks[] = {"bg1", "bg2", "bg3", "bg4"};

  // One sound or track and the source that plays it (template data).
  struct Audiosound {
    std::string id;  // compared exactly
    Ref<AudioSource> audio;
    void Reflect(FieldVisitor& v) {
      v.Field("id", id);
      v.Field("audio", audio);
    }
  };

  bool soundon = true;
  bool musicon = true;

  // Plays the first effect entry with this id, while effects are switched on.
  void PlaySound(std::string_view id) override;
  // A random track of the four while music is on; otherwise stops the last one started.
  void PlayRandomBGsound() override;
  // Writes both switches: "sound" from soundon, then "music" from musicon.
  void SaveValue();

  // The music entry started last ("" before the first).
  std::string currentTrack() const { return bgsound ? bgsound->id : std::string(); }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void PlayBGSound(std::string_view id);
  bool soundvalue() const;
  void SetSoundvalue(bool on);
  bool musivalue() const;
  void SetMusivalue(bool on);
  bool SwitchedOn(const char* key) const;
  void StoreSwitch(const char* key, bool on);

  std::vector<Audiosound> audios;
  std::vector<Audiosound> bgsounds;
  std::optional<Audiosound> bgsound;
};

}  // namespace ink
