// Test stand-in for the speaker: lists every start, stop and natural end with its game time.
#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace ink {

class RecordingAudioBackend final : public AudioBackend {
 public:
  enum class Kind { Play, Stop, End };
  struct Event {
    Kind kind = Kind::Play;
    double time = 0;  // game seconds
    VoiceId voice = 0;
    std::string clip;    // the file name without folder and ".wav": "win", "bg2"
    std::string source;  // object name of the AudioSource
    float volume = 1;
    bool loop = false;
    bool missing = false;  // the clip's file was not there (see missingClipSeconds)
  };

  // A clip whose file is missing still "plays" for this long, so that game logic can be tested
  // without the synthesised files; the event is flagged `missing` and a warning is logged once.
  explicit RecordingAudioBackend(double missingClipSeconds = 1.0) : missingSeconds_(missingClipSeconds) {}

  std::optional<ClipInfo> Load(const std::string& path) override;
  void Start(const VoiceStart& start) override;
  void Stop(VoiceId voice, double time) override;
  void Ended(VoiceId voice, double time) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetPaused(bool paused) override { paused_ = paused; }

  const std::vector<Event>& events() const { return events_; }
  // Clip names of the Play events, in order.
  std::vector<std::string> Played() const;
  // Voices started and neither stopped nor ended.
  std::vector<VoiceId> Sounding() const;
  float VolumeOf(VoiceId voice) const;  // last volume set, 0 when unknown
  bool paused() const { return paused_; }
  void Clear() { events_.clear(); }

 private:
  struct Live {
    VoiceId voice;
    std::string clip;
    float volume;
  };
  std::vector<Event> events_;
  std::vector<Live> live_;
  std::vector<std::string> warned_;
  double missingSeconds_;
  bool paused_ = false;
};

}  // namespace ink
