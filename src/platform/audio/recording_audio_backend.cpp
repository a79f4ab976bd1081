// Recording backend: an event list in game time, for tests and headless runs.
#include "platform/audio/recording_audio_backend.h"

#include <algorithm>

#include "platform/core/log.h"

namespace ink {

namespace {

// Records what would have been heard instead of playing it. Start adds a Play event and a live
// entry; Stop and Ended look the voice up among the live entries, write their event and remove it,
// so a second stop or end of the same voice records nothing. Events name a clip by its file name
// less the last four characters: "audio/bg2.wav" becomes "bg2".
std::string ClipName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > 4) name.resize(name.size() - 4);  // ".wav"
  return name;
}

}  // namespace

std::optional<ClipInfo> RecordingAudioBackend::Load(const std::string& path) {
  std::string error;
  if (auto info = ReadClipInfo(path, &error)) return info;
  // One warning per path, however often the same missing file is loaded.
  if (std::find(warned_.begin(), warned_.end(), path) == warned_.end()) {
    warned_.push_back(path);
    Log::Warning("audio", "recording a clip without its file: ", error);
  }
  ClipInfo info;
  info.path = path;
  info.seconds = missingSeconds_;
  info.missing = true;
  return info;
}

void RecordingAudioBackend::Start(const VoiceStart& s) {
  Event e;
  e.kind = Kind::Play;
  e.time = s.time;
  e.voice = s.voice;
  e.clip = s.clip ? ClipName(s.clip->path) : std::string();
  e.source = s.source;
  e.volume = s.volume;
  e.loop = s.loop;
  e.missing = s.clip && s.clip->missing;
  // Must come before the next line, which moves `e` and its clip name away.
  live_.push_back({s.voice, e.clip, s.volume});
  events_.push_back(std::move(e));
}

void RecordingAudioBackend::Stop(VoiceId voice, double time) {
  auto it = std::find_if(live_.begin(), live_.end(), [&](const Live& l) { return l.voice == voice; });
  if (it == live_.end()) return;
  Event e;
  e.kind = Kind::Stop;
  e.time = time;
  e.voice = voice;
  // Copied before the erase, which invalidates `it`. The volume is the last one set, not the one
  // at the start; source, loop and missing keep their defaults.
  e.clip = it->clip;
  e.volume = it->volume;
  live_.erase(it);
  events_.push_back(std::move(e));
}

void RecordingAudioBackend::Ended(VoiceId voice, double time) {
  auto it = std::find_if(live_.begin(), live_.end(), [&](const Live& l) { return l.voice == voice; });
  if (it == live_.end()) return;
  Event e;
  e.kind = Kind::End;
  e.time = time;
  e.voice = voice;
  e.clip = it->clip;
  e.volume = it->volume;
  live_.erase(it);
  events_.push_back(std::move(e));
}

void RecordingAudioBackend::SetVolume(VoiceId voice, float volume) {
  // Adds no event; the new value shows in VolumeOf and in the voice's later Stop or End event.
  for (auto& l : live_)
    if (l.voice == voice) l.volume = volume;
}

std::vector<std::string> RecordingAudioBackend::Played() const {
  std::vector<std::string> out;
  for (auto& e : events_)
    if (e.kind == Kind::Play) out.push_back(e.clip);
  return out;
}

std::vector<VoiceId> RecordingAudioBackend::Sounding() const {
  std::vector<VoiceId> out;
  // Start order, since entries are appended and erasing keeps the rest in order.
  for (auto& l : live_) out.push_back(l.voice);
  return out;
}

float RecordingAudioBackend::VolumeOf(VoiceId voice) const {
  for (auto& l : live_)
    if (l.voice == voice) return l.volume;
  return 0;
}

}  // namespace ink
