// AudioSystem: clip cache, voices and their game-time ends.
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/math.h"

namespace ink {

// Turns clip names into cached headers, gives each started clip a numbered voice, and passes voice
// changes on to the backend. Play finds the clip through LoadClip, records the voice with its
// start time, then starts it on the backend. Stop and EndOfFrame both remove the voice before
// telling the backend, so a voice gets one Stop or one Ended, not both. Whether a voice has
// finished is worked out from game time and the clip's length; the backend is not asked.
std::optional<ClipInfo> SilentAudioBackend::Load(const std::string& path) {
  std::string error;
  auto info = ReadClipInfo(path, &error);
  if (!info) Log::Error("audio", "cannot load clip: ", error);
  return info;
}

AudioSystem::AudioSystem(Scene& scene, std::unique_ptr<AudioBackend> backend)
    : scene_(scene), backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  // Now() reads the scene's clock, so the scene's time must still be usable when this runs.
  for (auto& [id, v] : voices_) backend_->Stop(id, Now());
}

AudioSystem& AudioSystem::Of(Scene& scene) {
  if (AudioSystem* s = scene.GetSystem<AudioSystem>()) return *s;
  Log::Warning("audio", "no audio system installed; sound is silent");
  return scene.AddSystem<AudioSystem>(scene);
}

const ClipInfo* AudioSystem::LoadClip(std::string_view clip) {
  auto it = clips_.find(std::string(clip));
  // A null entry counts as a hit: a clip that failed once returns null from here, with no second
  // load or log line.
  if (it != clips_.end()) return it->second.get();
  std::unique_ptr<ClipInfo> info;
  std::string error;
  if (auto path = ResolveClipPath(clip, &error)) {
    if (auto loaded = backend_->Load(*path)) info = std::make_unique<ClipInfo>(std::move(*loaded));
  } else {
    Log::Error("audio", "bad clip name: ", error);
  }
  // Taken before the move empties `info`. The map owns the ClipInfo through a pointer, so voices
  // can keep this address when the map grows.
  const ClipInfo* out = info.get();
  clips_.emplace(std::string(clip), std::move(info));
  return out;
}

VoiceId AudioSystem::Play(std::string_view clip, const PlayOptions& options) {
  const ClipInfo* info = LoadClip(clip);
  if (!info) return 0;
  VoiceId id = nextVoice_++;
  float volume = math::Clamp01(options.volume);
  // The voice keeps its volume without the master factor, so SetMasterVolume can rescale it later:
  // 0.5 under a master of 0.5 is sent as 0.25, and as 0.5 once the master is 1.
  voices_.emplace(id, Voice{info, Now(), volume, options.loop});
  VoiceStart start;
  start.voice = id;
  start.clip = info;
  start.volume = volume * master_;
  start.loop = options.loop;
  start.time = Now();
  start.source = options.source;
  backend_->Start(start);
  return id;
}

void AudioSystem::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  voices_.erase(it);
  backend_->Stop(voice, Now());
}

bool AudioSystem::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  const Voice& v = it->second;
  // From the exact end time on this is false, even while the voice waits in the map for
  // EndOfFrame.
  return v.loop || Now() < v.start + v.clip->seconds;
}

void AudioSystem::SetVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.volume = math::Clamp01(volume);
  backend_->SetVolume(voice, it->second.volume * master_);
}

double AudioSystem::ClipLength(std::string_view clip) {
  const ClipInfo* info = LoadClip(clip);
  return info ? info->seconds : 0;
}

void AudioSystem::SetMasterVolume(float volume) {
  master_ = math::Clamp01(volume);
  for (auto& [id, v] : voices_) backend_->SetVolume(id, v.volume * master_);
}

void AudioSystem::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  backend_->SetPaused(paused);
}

void AudioSystem::EndOfFrame(Scene&) {
  // Gathered first, because erasing inside the loop over voices_ would invalidate its iterator.
  std::vector<VoiceId> ended;
  for (auto& [id, v] : voices_)
    if (!v.loop && Now() >= v.start + v.clip->seconds) ended.push_back(id);
  std::sort(ended.begin(), ended.end());  // start order, whatever the map's order
  for (VoiceId id : ended) {
    const Voice& v = voices_.at(id);
    // The computed end is reported, not the frame's time: a 0.5 s clip started at 2.0 and noticed
    // at 2.6 ends at 2.5. It must be read before the erase, since `v` refers into the map.
    double end = v.start + v.clip->seconds;
    voices_.erase(id);
    backend_->Ended(id, end);
  }
}

}  // namespace ink
