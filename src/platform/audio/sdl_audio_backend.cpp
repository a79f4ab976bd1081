// SDL_mixer backend: chunk cache, channel per voice, channel reuse checked by owner.
#include "platform/audio/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"

namespace ink {

namespace {
// Plays voices on SDL_mixer channels. Load decodes a file into a cached chunk, and Start finds
// that chunk by the clip's path, so a clip must be loaded before it can sound. Start records the
// pairing both ways, voice to channel and channel to voice. Stop, Ended and SetVolume touch a
// channel only while both sides agree, because the mixer may give it to another sound before the
// first voice's end is reported in game time.
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;

// Maps 0..1 to the mixer's integer range: with MIX_MAX_VOLUME at 128, 0.5 becomes 64.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

struct SdlAudioBackend::Impl {
  bool open = false;
  bool ownsSubsystem = false;
  std::unordered_map<std::string, Mix_Chunk*> chunks;  // null: failed to decode, logged
  std::unordered_map<VoiceId, int> channelOf;
  // 0 marks a channel without an owner, so 0 must not be used as a voice id.
  std::vector<VoiceId> ownerOf;  // per channel: the voice started there last
  int channels = 0;

  // The channel still plays this voice (SDL reuses channels once a sound ends).
  bool Owns(VoiceId voice, int ch) const {
    return ch >= 0 && ch < static_cast<int>(ownerOf.size()) && ownerOf[ch] == voice;
  }
};

SdlAudioBackend::SdlAudioBackend() : impl_(std::make_unique<Impl>()) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Error("audio", "no audio device (", SDL_GetError(), "); the game runs silent");
    return;
  }
  // Set before the mixer is opened, so the destructor releases the subsystem even if that step
  // fails.
  impl_->ownsSubsystem = true;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Error("audio", "cannot open audio output (", Mix_GetError(), "); the game runs silent");
    return;
  }
  impl_->open = true;
  impl_->channels = Mix_AllocateChannels(kFirstChannels);
  impl_->ownerOf.assign(impl_->channels, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
  if (impl_->open) {
    // Order matters: channels stop before their chunks are freed, and chunks are freed before the
    // mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : impl_->chunks)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
  if (impl_->ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::open() const { return impl_->open; }

std::optional<ClipInfo> SdlAudioBackend::Load(const std::string& path) {
  std::string error;
  auto info = ReadClipInfo(path, &error);
  if (!info) {
    Log::Error("audio", "cannot load clip: ", error);
    return std::nullopt;
  }
  // The header alone is enough for game-time lengths when there is no output.
  if (!impl_->open) return info;
  // The null goes in first and stays if decoding fails, so later loads of this path return nothing
  // without decoding or logging again.
  auto [it, inserted] = impl_->chunks.emplace(path, nullptr);
  if (inserted) {
    it->second = Mix_LoadWAV(path.c_str());
    if (!it->second) Log::Error("audio", "cannot decode ", path, ": ", Mix_GetError());
  }
  if (!it->second) return std::nullopt;
  return info;
}

void SdlAudioBackend::Start(const VoiceStart& s) {
  if (!impl_->open || !s.clip) return;
  auto it = impl_->chunks.find(s.clip->path);
  if (it == impl_->chunks.end() || !it->second) return;
  int ch = Mix_PlayChannel(-1, it->second, s.loop ? -1 : 0);
  // No free channel: double the pool and try again, 16, 32, 64 and so on up to 256. Past that the
  // sound is dropped with a warning.
  while (ch < 0 && impl_->channels < kMaxChannels) {
    impl_->channels = Mix_AllocateChannels(std::min(impl_->channels * 2, kMaxChannels));
    impl_->ownerOf.resize(impl_->channels, 0);
    ch = Mix_PlayChannel(-1, it->second, s.loop ? -1 : 0);
  }
  if (ch < 0) {
    Log::Warning("audio", "no free channel for ", s.clip->path);
    return;
  }
  // The channel is known only after the sound has started, and it still has the volume of its
  // previous sound.
  Mix_Volume(ch, MixVolume(s.volume));
  // The previous voice may have run out in the mixer without a Stop or Ended yet. Dropping its
  // entry keeps its late Stop from halting the new sound.
  if (VoiceId previous = impl_->ownerOf[ch]) impl_->channelOf.erase(previous);
  impl_->ownerOf[ch] = s.voice;
  impl_->channelOf[s.voice] = ch;
}

void SdlAudioBackend::Stop(VoiceId voice, double) {
  auto it = impl_->channelOf.find(voice);
  if (it == impl_->channelOf.end()) return;
  // If the channel has passed to another voice, only this voice's stale entry is removed.
  if (impl_->Owns(voice, it->second)) {
    Mix_HaltChannel(it->second);
    impl_->ownerOf[it->second] = 0;
  }
  impl_->channelOf.erase(it);
}

void SdlAudioBackend::Ended(VoiceId voice, double) {
  // The mixer ends the sound itself; only forget the voice.
  auto it = impl_->channelOf.find(voice);
  if (it == impl_->channelOf.end()) return;
  if (impl_->Owns(voice, it->second)) impl_->ownerOf[it->second] = 0;
  impl_->channelOf.erase(it);
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
  auto it = impl_->channelOf.find(voice);
  if (it != impl_->channelOf.end() && impl_->Owns(voice, it->second))
    Mix_Volume(it->second, MixVolume(volume));
}

void SdlAudioBackend::SetPaused(bool paused) {
  if (!impl_->open) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

}  // namespace ink
