// Audio sources through the recording backend (order and game times), clip names, the WAV
// header reader with malformed files, and the SDL_mixer backend's silent fallback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/data_root.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio_backend.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "support/temp_dir.h"

using namespace ink;
namespace fs = std::filesystem;

namespace {

using Kind = RecordingAudioBackend::Kind;

// Appends the low 16 bits of `v`, low byte first, the byte order both WAV and Ogg headers use,
// whatever the host's own order. Higher bits are dropped: 0xFFFE comes out as FE FF.
void Put16(std::string& s, uint32_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}
// Writes the low half before the high half, so all four bytes end up little-endian: 0x12345678
// gives 78 56 34 12.
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A WAV file's bytes: `format` 1 = PCM; the data chunk holds `frames` frames.
std::string WavBytes(double seconds, int channels = 1, int rate = 8000, int bits = 16, int format = 1) {
  uint32_t frames = uint32_t(seconds * rate);
  // 0.25 s of 16-bit stereo at 44100 Hz is 11025 frames of 4 bytes, 44100 in all. The integer
  // division makes a 4-bit format count as 0 bytes, so that case gets an empty data chunk.
  uint32_t dataBytes = frames * channels * (bits / 8);
  std::string s = "RIFF";
  // The RIFF size leaves out its own 8-byte prefix: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36. The header is thus 44 bytes, with fmt at offset 12 and data at 36,
  // and the malformed cases below cut at those offsets.
  Put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  // The fmt body is 16 bytes for whatever `format` is passed, which is what leaves 0xFFFE without
  // the extension it calls for.
  Put32(s, 16);
  Put16(s, format);
  Put16(s, channels);
  Put32(s, rate);
  Put32(s, rate * channels * (bits / 8));
  Put16(s, channels * (bits / 8));
  Put16(s, bits);
  s += "data";
  Put32(s, dataBytes);
  s.append(dataBytes, '\0');
  return s;
}

using ink::testing::TempDir;

// Synthesised clips are looked up by id in a folder of our own for these tests.
class AudioTest : public ::testing::Test {
 protected:
  // Points the process-wide sound folder at `dir` before any source can play, so "blip" (0.5 s,
  // mono) and "track" (2 s, stereo) resolve to the files written here.
  void SetUp() override {
    previousDir_ = GeneratedAudioDir();
    SetGeneratedAudioDir(dir.str());
    dir.Write("blip.wav", WavBytes(0.5));
    dir.Write("track.wav", WavBytes(2.0, 2));
    auto backend = std::make_unique<RecordingAudioBackend>();
    // Taken before the move below empties `backend`. The system owns the recorder from then on and
    // this pointer only borrows it.
    recorder = backend.get();
    scene.AddSystem<AudioSystem>(scene, std::move(backend));
  }
  // The folder setting outlives the fixture, so it is put back for whichever test runs next in the
  // same process.
  void TearDown() override { SetGeneratedAudioDir(previousDir_); }

  // The component is added first and its fields are set afterwards, so whatever happens on
  // enabling has already happened with the default fields.
  AudioSource* Source(const std::string& name, const std::string& clip, bool loop = false) {
    auto* s = scene.CreateObject(name)->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = loop;
    return s;
  }
  // Each frame is 0.1 s of game time, so the expected event times are simply the frames run so far
  // divided by ten.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(0.1f);
  }

  // Members are destroyed in reverse order, so the scene and its audio system go before the folder
  // that holds their clips.
  TempDir dir;
  std::string previousDir_;
  Scene scene;
  RecordingAudioBackend* recorder = nullptr;
};

struct Expected {
  Kind kind;
  double time;
  std::string clip;
  // An empty name means the source is not compared; the Stop and End rows use that.
  std::string source;
};

void ExpectEvents(const RecordingAudioBackend& r, const std::vector<Expected>& want) {
  // The size check guards the indexing below. A failed ASSERT leaves only this helper, so the
  // calling test still goes on to its next line.
  ASSERT_EQ(r.events().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(r.events()[i].kind, want[i].kind);
    // Game time is a sum of float steps of 0.1, which is not exactly a decimal tenth, hence the
    // tolerance.
    EXPECT_NEAR(r.events()[i].time, want[i].time, 1e-6);
    EXPECT_EQ(r.events()[i].clip, want[i].clip);
    if (!want[i].source.empty()) {
      EXPECT_EQ(r.events()[i].source, want[i].source);
    }
  }
}

TEST_F(AudioTest, RecordsStartsStopsAndNaturalEndsInGameTime) {
  AudioSource* fx = Source("fx", "blip");
  AudioSource* music = Source("music", "track", true);
  Frames(1);  // time 0.1
  fx->Play();
  EXPECT_TRUE(fx->isPlaying());
  Frames(2);  // 0.3
  music->Play();
  Frames(2);                     // 0.5
  EXPECT_TRUE(fx->isPlaying());  // 0.1 + 0.5 not reached yet
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  Frames(1);  // 0.6: the blip's end
  EXPECT_FALSE(fx->isPlaying());
  // Three more seconds is longer than the 2 s track, so a late End from the stopped loop, or a
  // second one from the blip, would break the event count.
  Frames(30);  // a stopped loop stays stopped; an ended clip is reported once
  ExpectEvents(*recorder, {{Kind::Play, 0.1, "blip", "fx"},
                           {Kind::Play, 0.3, "track", "music"},
                           {Kind::Stop, 0.5, "track", ""},
                           {Kind::End, 0.6, "blip", ""}});
  // The loop and missing flags have no column in Expected, so they are checked on their own.
  EXPECT_TRUE(recorder->events()[1].loop);
  EXPECT_FALSE(recorder->events()[0].missing);
}

TEST_F(AudioTest, PlayRestartsFromTheStartAndOneShotsOverlapUntilStop) {
  AudioSource* s = Source("src", "track", true);
  Frames(1);
  s->Play();
  s->PlayOneShot("blip", 0.5f);
  s->PlayOneShot("blip");
  Frames(1);  // 0.2
  s->Play();  // restarts the clip; one-shots go on
  // The restarted track and the two blips. The blips began at 0.1 and last 0.5 s, so neither has
  // run out by 0.2.
  EXPECT_EQ(recorder->Sounding().size(), 3u);
  Frames(1);  // 0.3
  s->Stop();
  EXPECT_TRUE(recorder->Sounding().empty());
  // A restart is recorded as Stop followed by Play at the same time. The final Stop silences the
  // clip's own voice first and then the one-shots, and this order is part of the check.
  ExpectEvents(*recorder, {{Kind::Play, 0.1, "track", ""},
                           {Kind::Play, 0.1, "blip", ""},
                           {Kind::Play, 0.1, "blip", ""},
                           {Kind::Stop, 0.2, "track", ""},
                           {Kind::Play, 0.2, "track", ""},
                           {Kind::Stop, 0.3, "track", ""},
                           {Kind::Stop, 0.3, "blip", ""},
                           {Kind::Stop, 0.3, "blip", ""}});
  EXPECT_FLOAT_EQ(recorder->events()[1].volume, 0.5f);
}

TEST_F(AudioTest, VolumeMuteAndMasterVolumeReachPlayingVoices) {
  AudioSource* s = Source("src", "track", true);
  s->volume = 0.8f;
  Frames(1);
  s->Play();
  // VolumeOf is asked by voice id, so the id is kept from the Play event. Using the same id to the
  // end also shows that volume changes act on the running voice and do not start a new one.
  VoiceId v = recorder->events().back().voice;
  EXPECT_FLOAT_EQ(recorder->events().back().volume, 0.8f);
  s->SetMute(true);
  EXPECT_FLOAT_EQ(recorder->VolumeOf(v), 0.0f);
  EXPECT_TRUE(s->isPlaying());  // muted, not stopped
  s->SetMute(false);
  scene.GetSystem<AudioSystem>()->SetMasterVolume(0.5f);
  // 0.8 of the source times 0.5 of the master. That it is not 0.5 shows that muting left the
  // source's own volume alone.
  EXPECT_FLOAT_EQ(recorder->VolumeOf(v), 0.4f);
  s->SetVolume(2.0f);  // clamped
  // 2.0 is held to 1 and then multiplied by the master 0.5; without the clamp the voice would be
  // at 1.0.
  EXPECT_FLOAT_EQ(recorder->VolumeOf(v), 0.5f);
}

TEST_F(AudioTest, InactiveSourcesDoNotPlayAndDeactivationStops) {
  AudioSource* s = Source("src", "track", true);
  s->playOnAwake = true;  // set before the first activation, as a template would
  Frames(1);
  ASSERT_EQ(recorder->Played(), (std::vector<std::string>{}));  // added in code: already enabled
  s->Play();
  s->gameObject()->SetActive(false);  // stops
  {
    // The capture covers just the Play on the inactive object, which must log one line and record
    // no event.
    LogCapture log;
    s->Play();
    EXPECT_EQ(log.lines().size(), 1u);
  }
  s->gameObject()->SetActive(true);  // playOnAwake: plays again on enable
  Frames(1);
  // Disabling the component stops the voice just as deactivating its object did; this is the Stop
  // at 0.2, one frame after the others.
  s->SetEnabled(false);
  ExpectEvents(*recorder, {{Kind::Play, 0.1, "track", ""},
                           {Kind::Stop, 0.1, "track", ""},
                           {Kind::Play, 0.1, "track", ""},
                           {Kind::Stop, 0.2, "track", ""}});
}

TEST_F(AudioTest, DestroyingTheObjectStopsItsVoices) {
  AudioSource* s = Source("src", "track", true);
  Frames(1);
  s->Play();
  scene.Destroy(s->gameObject());
  // The Stop is looked for after a further frame, so the test holds whether the object goes at
  // once or during the frame. `s` must not be used once Destroy has been called.
  Frames(1);
  ASSERT_EQ(recorder->events().size(), 2u);
  EXPECT_EQ(recorder->events()[1].kind, Kind::Stop);
}

TEST_F(AudioTest, PauseReachesTheBackend) {
  auto& audio = *scene.GetSystem<AudioSystem>();
  audio.SetPaused(true);
  EXPECT_TRUE(recorder->paused());
  audio.SetPaused(false);
  EXPECT_FALSE(recorder->paused());
}

TEST_F(AudioTest, RecordingBackendStandsInForMissingFiles) {
  AudioSource* s = Source("src", "nosuchsound");
  Frames(1);
  LogCapture log;
  s->Play();
  s->Play();
  EXPECT_EQ(log.lines().size(), 1u);  // warned once
  ASSERT_EQ(recorder->Played(), (std::vector<std::string>{"nosuchsound", "nosuchsound"}));
  EXPECT_TRUE(recorder->events().back().missing);
  Frames(9);  // 1 s later
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSystemTest, SilentBackendLogsAMissingClipOnceAndPlaysNothing) {
  Scene scene;
  auto* s = scene.CreateObject("src")->AddComponent<AudioSource>();
  s->clip = "definitely_not_generated_clip";
  LogCapture log;
  s->Play();  // no system installed: a silent one is added and that is logged
  s->Play();
  s->Play();
  // One line for the system that had to be added and one for the clip that was not found; the
  // second and third Play add nothing.
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_FALSE(s->isPlaying());
  scene.Frame(0.1f);
}

TEST(AudioClipTest, ClipNamesResolveToFilesOrAreRejected) {
  struct Case {
    std::string clip;
    std::string want;
  };  // empty want: rejected
  const std::string assets = AssetsDir().string();
  // A bare id goes to the generated folder, a path with a slash goes under the assets, and an
  // absolute path is kept as it is. Steps up with "..", spaces, a bare name with another extension
  // and an empty name must give no path and fill in `error`.
  const std::vector<Case> cases = {
      {"win", GeneratedAudioDir() + "/win.wav"},
      {"bg_2-x", GeneratedAudioDir() + "/bg_2-x.wav"},
      {"sfx/pop.wav", assets + "/sfx/pop.wav"},
      {"sfx/POP.WAV", assets + "/sfx/POP.WAV"},
      {"/tmp/x.wav", "/tmp/x.wav"},
      {"../secret.wav", ""},
      {"sfx/../../x.wav", ""},
      {"a b", ""},
      {"win.mp3", ""},
      {"", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.clip);
    std::string error;
    auto path = ResolveClipPath(c.clip, &error);
    if (c.want.empty()) {
      EXPECT_FALSE(path);
      EXPECT_FALSE(error.empty());
    } else {
      ASSERT_TRUE(path);
      EXPECT_EQ(*path, c.want);
    }
  }
}

TEST(AudioClipTest, WavHeaderReaderAcceptsGoodFilesAndNamesWhatIsWrongWithBadOnes) {
  TempDir dir;
  std::string good = WavBytes(0.25, 2, 44100, 16);
  // The extra chunk goes in at offset 12, between "WAVE" and "fmt ". It declares 3 bytes but takes
  // 4, because RIFF chunks are padded to an even length; a reader that skipped only 3 would look
  // for "fmt " one byte too early. The explicit length 8 keeps the zero bytes, at which a plain C
  // string would end.
  std::string withListChunk =
      good.substr(0, 12) + "LIST" + std::string("\x03\0\0\0abc\0", 8) + good.substr(12);
  std::string extensible = WavBytes(0.5, 1, 8000, 16, 0xFFFE);  // too short a fmt for the extension
  struct Case {
    std::string name, bytes;
    double seconds;
  };  // seconds < 0: rejected
  // The truncated case keeps 22050 of the 44100 data bytes, so half of 0.25 s. "header only" ends
  // right after the size field of fmt, and "data before fmt" puts the 8-byte data header ahead of
  // the 24-byte fmt chunk.
  const std::vector<Case> cases = {
      {"good", good, 0.25},
      {"float", WavBytes(1.0, 1, 8000, 32, 3), 1.0},
      {"list chunk first (odd size, padded)", withListChunk, 0.25},
      {"truncated data plays what is there", good.substr(0, 44 + 22050), 0.125},
      {"empty", "", -1},
      {"not riff", "RIFX" + good.substr(4), -1},
      {"header only", good.substr(0, 20), -1},
      {"adpcm", WavBytes(0.5, 1, 8000, 4, 2), -1},
      {"extensible without its extension", extensible, -1},
      {"data before fmt", good.substr(0, 12) + good.substr(36, 8) + good.substr(12, 24), -1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto info = ReadWavInfo(dir.Write("c.wav", c.bytes), &error);
    if (c.seconds < 0) {
      EXPECT_FALSE(info);
      EXPECT_FALSE(error.empty());
    } else {
      // ASSERT, because the next line reads through `info`; `error` is printed to show why a good
      // file was refused.
      ASSERT_TRUE(info) << error;
      EXPECT_NEAR(info->seconds, c.seconds, 1e-4);
    }
  }
  std::string error;
  EXPECT_FALSE(ReadWavInfo(dir.str() + "/none.wav", &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// One Ogg page: the header fields the reader looks at, a segment table for `body`, no CRC (the
// reader does not check it, as a decoder would).
std::string OggPage(uint64_t granule, uint32_t serial, const std::string& body) {
  std::string page = "OggS";
  // Two zero bytes follow the magic; the second is the page flags, left clear even on a first or
  // last page.
  page.push_back('\0');
  page.push_back('\0');
  Put32(page, uint32_t(granule));
  Put32(page, uint32_t(granule >> 32));
  Put32(page, serial);
  Put32(page, 0);  // sequence
  Put32(page, 0);  // CRC
  std::string segments;
  size_t left = body.size();
  // Ogg lacing: a packet ends at the first segment shorter than 255. 300 bytes give 255 and 45,
  // exactly 255 give 255 and 0, and an empty body gives a single 0. The cast is needed where char
  // is signed, as 255 would read back as -1. The count must fit one byte, so a body may have at
  // most 65024 bytes.
  do {
    size_t n = std::min<size_t>(left, 255);
    segments.push_back(char(n));
    left -= n;
  } while (left > 0 || uint8_t(segments.back()) == 255);
  page.push_back(char(segments.size()));
  return page + segments + body;
}

// Builds the 30-byte Vorbis identification packet: type and name, a zero 32-bit field, channels,
// rate, then zeros for the 14 bytes that remain.
std::string VorbisId(int channels, uint32_t rate) {
  std::string id = "\x01vorbis";
  Put32(id, 0);
  id.push_back(char(channels));
  Put32(id, rate);
  id += std::string(14, '\0');  // bit rates, block sizes, framing
  return id;
}

TEST(AudioClipTest, OggReaderTakesTheLengthFromTheLastPageAndRejectsWhatIsNotVorbis) {
  TempDir dir;
  const std::string head = OggPage(0, 7, VorbisId(2, 44100));
  const std::string audio1 = OggPage(44100, 7, std::string(300, 'a'));
  const std::string audio2 = OggPage(88200, 7, std::string(40, 'b'));
  struct Case {
    std::string name, bytes;
    double seconds;
  };  // seconds < 0: rejected
  // The length is the last granule of the stream over its rate: 88200 / 44100 is 2 s. The cut page
  // keeps its whole header, granule included, but only 12 of its 40 body bytes, so it must not
  // count. Headers alone are a valid file of length zero, not an error.
  const std::vector<Case> cases = {
      {"two seconds", head + audio1 + audio2, 2.0},
      {"another stream's pages do not count", head + audio1 + OggPage(999999, 8, "x"), 1.0},
      {"a truncated last page: the length so far", head + audio1 + audio2.substr(0, 40), 1.0},
      {"headers only", head, 0.0},
      {"empty", "", -1},
      {"not ogg", "RIFF" + head.substr(4), -1},
      {"not vorbis", OggPage(0, 7, "OpusHead" + std::string(11, '\0')) + audio1, -1},
      {"no channels", OggPage(0, 7, VorbisId(0, 44100)) + audio1, -1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto info = ReadClipInfo(dir.Write("c.ogg", c.bytes), &error);
    if (c.seconds < 0) {
      EXPECT_FALSE(info);
      EXPECT_FALSE(error.empty());
    } else {
      ASSERT_TRUE(info) << error;
      EXPECT_NEAR(info->seconds, c.seconds, 1e-6);
      EXPECT_EQ(info->channels, 2);
      EXPECT_EQ(info->sampleRate, 44100);
    }
  }
}

TEST(AudioClipTest, SoundIdsPreferTheCompressedFileWhereTheBuildMadeOne) {
  TempDir dir;
  const std::string before = GeneratedAudioDir();
  SetGeneratedAudioDir(dir.str());
  dir.Write("win.ogg", OggPage(0, 1, VorbisId(1, 22050)));
  dir.Write("win.wav", WavBytes(0.1));
  dir.Write("lose.wav", WavBytes(0.1));
  // Both files exist for "win" and the .ogg is chosen; "lose" has only a .wav and falls back to
  // it.
  EXPECT_EQ(ResolveClipPath("win"), dir.str() + "/win.ogg");
  EXPECT_EQ(ResolveClipPath("lose"), dir.str() + "/lose.wav");
  SetGeneratedAudioDir(before);
}

TEST(SdlAudioBackendTest, PlaysOnTheDummyDeviceAndRunsSilentWhenNoDeviceOpens) {
  TempDir dir;
  std::string clip = dir.Write("tone.wav", WavBytes(0.2, 2, 44100));
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied at once, since setenv may invalidate the pointer getenv returned. After that `previous`
  // only tells a variable that was unset from one that was set, even to nothing.
  std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    SdlAudioBackend backend;
    EXPECT_TRUE(backend.open());
    auto info = backend.Load(clip);
    ASSERT_TRUE(info);
    for (VoiceId v = 1; v <= 40; ++v)
      backend.Start({v, &*info, 0.5f, v % 2 == 0, 0.0, "t"});  // more than the first channels
    backend.SetVolume(3, 0.1f);
    backend.Stop(2, 0.1);
    // Stopping a voice that has already been stopped must do no harm.
    backend.Stop(2, 0.1);
    backend.Ended(1, 0.2);
    backend.SetPaused(true);
    backend.SetPaused(false);
    LogCapture log;
    EXPECT_FALSE(backend.Load(dir.str() + "/none.wav"));
    EXPECT_EQ(log.lines().size(), 1u);
  }
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    // The capture is made before the backend, because the line about the device is logged while
    // the backend is being constructed.
    LogCapture log;
    SdlAudioBackend backend;
    EXPECT_FALSE(backend.open());
    EXPECT_EQ(log.lines().size(), 1u);
    auto info = backend.Load(clip);  // still known, so isPlaying keeps working
    ASSERT_TRUE(info);
    // Start and Stop must be harmless with no device open.
    backend.Start({1, &*info, 1, false, 0, "t"});
    backend.Stop(1, 0);
  }
  if (previous)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

// The build synthesises every sound id into the generated folder; each must load through the
// header reader and decode in the mixer. Skipped in a tree where the sounds are not built yet.
TEST(SynthesisedClipsTest, EverySoundIdDecodesThroughTheMixer) {
  const std::vector<std::string> effects = {"win", "lose", "boom", "gunshot", "arow", "sword", "button"};
  const std::vector<std::string> music = {"bg1", "bg2", "bg3", "bg4"};
  int found = 0;
  SdlAudioBackend backend;  // the dummy driver under ctest
  // The loop goes over pointers, so comparing `list` with &music below tells which length limits
  // apply.
  for (const auto* list : {&effects, &music}) {
    for (const std::string& id : *list) {
      SCOPED_TRACE(id);
      auto path = ResolveClipPath(id);
      ASSERT_TRUE(path);
      // Resolving an id does not need the file to exist, so an unbuilt sound is passed over here.
      if (!fs::exists(*path)) continue;
      ++found;
      auto info = backend.Load(*path);
      ASSERT_TRUE(info);
      if (list == &music) {
        EXPECT_GE(info->seconds, 30.0);
      } else {
        EXPECT_GT(info->seconds, 0.05);
        EXPECT_LT(info->seconds, 10.0);
      }
    }
  }
  // Skips only when no sound was found at all; in a partly built folder, the ones present have
  // been checked.
  if (found == 0) GTEST_SKIP() << "no synthesised sounds in " << GeneratedAudioDir();
}

}  // namespace
