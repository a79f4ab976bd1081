// The settings popup's two sliding toggles, the persisted switches of the sound player, the music
// that follows them at the next level load, and the rate button.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ui/image.h"
#include "screens/audio_controll.h"
#include "screens_test_support.h"
#include "services/rate_panel.h"

namespace ink::testing {
namespace {

using Kind = RecordingAudioBackend::Kind;

// Events of `kind` from index `from` on whose clip starts with `prefix` ("bg" for music).
int Count(MainGame& g, Kind kind, const std::string& prefix, size_t from = 0) {
  int n = 0;
  const auto& events = g.audio().events();
  for (size_t i = from; i < events.size(); ++i)
    n += events[i].kind == kind && events[i].clip.rfind(prefix, 0) == 0;
  return n;
}

struct Knob {
  float x;
  std::string sprite;
};
Knob KnobOf(MainGame& g, const std::string& toggle) {
  GameObject* knob = g.Get(toggle)->child(0);
  return {knob->transform().localPosition().x, knob->GetComponent<Image>()->sprite()};
}

class SettingsAudioTest : public ::testing::Test {
 protected:
  ScreensAssets assets;
};

TEST_F(SettingsAudioTest, FreshInstallHasBothSwitchesOnAndMusicFromTheFirstFrame) {
  MainGame g;
  EXPECT_TRUE(AudioControll::instance->soundon);
  EXPECT_TRUE(AudioControll::instance->musicon);
  EXPECT_EQ(Count(g, Kind::Play, "bg"), 1);
  EXPECT_FALSE(AudioControll::instance->currentTrack().empty());
  ASSERT_TRUE(g.Tap(paths::kSettingsButton));
  ASSERT_TRUE(g.Shown(paths::kSetting));
  g.Run(0.3);
  for (const std::string& toggle : {paths::kMusicToggle, paths::kSoundToggle}) {
    EXPECT_EQ(KnobOf(g, toggle).x, 40.0f) << toggle;
    EXPECT_EQ(KnobOf(g, toggle).sprite, "ui/toggle_knob_on.svg") << toggle;
  }
  ASSERT_TRUE(g.Tap(paths::kSettingClose));
  EXPECT_FALSE(g.Shown(paths::kSetting));
}

TEST_F(SettingsAudioTest, MusicOffMovesItsKnobAtOnceAndStopsTheMusicAtTheNextLoad) {
  MainGame g;
  ASSERT_TRUE(g.Tap(paths::kSettingsButton));
  const size_t before = g.audio().events().size();
  ASSERT_TRUE(g.Tap(paths::kMusicToggle));
  EXPECT_EQ(KnobOf(g, paths::kMusicToggle).sprite, "ui/toggle_knob_off.svg");  // the picture at once
  g.Run(0.25);
  EXPECT_EQ(KnobOf(g, paths::kMusicToggle).x, -40.0f);
  EXPECT_EQ(KnobOf(g, paths::kSoundToggle).x, 40.0f);
  EXPECT_EQ(g.prefs().GetInt("music", -1), 1);
  EXPECT_EQ(g.prefs().GetInt("sound", -1), 0);       // both keys are written together
  EXPECT_EQ(Count(g, Kind::Stop, "bg", before), 0);  // the track plays on

  ASSERT_TRUE(g.Tap(paths::kSettingClose));
  ASSERT_TRUE(g.Tap(paths::kPlay));  // the level load applies the switch
  EXPECT_EQ(Count(g, Kind::Stop, "bg", before), 1);
  EXPECT_EQ(Count(g, Kind::Play, "bg", before), 0);
}

TEST_F(SettingsAudioTest, SoundOffSilencesEveryEffectIncludingButtons) {
  MainGame g;
  ASSERT_TRUE(g.Tap(paths::kSettingsButton));
  EXPECT_EQ(Count(g, Kind::Play, "button"), 1);  // the press on the settings button
  ASSERT_TRUE(g.Tap(paths::kSoundToggle));
  EXPECT_EQ(g.prefs().GetInt("sound", -1), 1);
  const size_t before = g.audio().events().size();
  ASSERT_TRUE(g.Tap(paths::kMusicToggle));  // presses are silent now
  ASSERT_TRUE(g.Tap(paths::kMusicToggle));
  AudioControll::instance->PlaySound("win");
  AudioControll::instance->PlaySound("button");
  EXPECT_EQ(Count(g, Kind::Play, "", before), 0);
  // Switched on again, the next press is heard.
  ASSERT_TRUE(g.Tap(paths::kSoundToggle));
  ASSERT_TRUE(g.Tap(paths::kSoundToggle));
  EXPECT_EQ(Count(g, Kind::Play, "button", before), 1);
}

TEST_F(SettingsAudioTest, SwitchesPersistAcrossARestart) {
  MainGame g;
  ASSERT_TRUE(g.Tap(paths::kSettingsButton));
  ASSERT_TRUE(g.Tap(paths::kMusicToggle));
  ASSERT_TRUE(g.Tap(paths::kSoundToggle));
  g.Restart();
  EXPECT_FALSE(AudioControll::instance->soundon);
  EXPECT_FALSE(AudioControll::instance->musicon);
  EXPECT_EQ(Count(g, Kind::Play, "bg"), 0);  // no music on the first frame
  ASSERT_TRUE(g.Tap(paths::kSettingsButton));
  g.Run(0.3);
  EXPECT_EQ(KnobOf(g, paths::kMusicToggle).x, -40.0f);
  EXPECT_EQ(KnobOf(g, paths::kSoundToggle).x, -40.0f);
  EXPECT_EQ(KnobOf(g, paths::kSoundToggle).sprite, "ui/toggle_knob_off.svg");
}

TEST_F(SettingsAudioTest, EveryRandomTrackRestartsTheMusic) {
  MainGame g;
  const size_t before = g.audio().events().size();
  AudioControll::instance->PlayRandomBGsound();
  AudioControll::instance->PlayRandomBGsound();
  EXPECT_EQ(Count(g, Kind::Play, "bg", before), 2);
  EXPECT_EQ(Count(g, Kind::Stop, "bg", before), 2);  // each start stops the one before
  // Over many picks every one of the four tracks comes up.
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    AudioControll::instance->PlayRandomBGsound();
    seen.insert(AudioControll::instance->currentTrack());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"bg1", "bg2", "bg3", "bg4"}));
}

TEST_F(SettingsAudioTest, RatingFromTheSettingsHidesTheRateButtonForGood) {
  MainGame g;
  ASSERT_TRUE(g.Tap(paths::kSettingsButton));
  ASSERT_TRUE(g.Shown(paths::kRateGame));
  ASSERT_TRUE(g.Tap(paths::kRateGame));
  EXPECT_EQ(g.prefs().GetInt("rated", 0), 1);
  ASSERT_EQ(g.fakes().urlOpener.opened.size(), 1u);
  EXPECT_FALSE(g.Shown(paths::kRateGame));
  ASSERT_TRUE(g.Tap(paths::kSettingClose));
  ASSERT_TRUE(g.Tap(paths::kSettingsButton));
  EXPECT_FALSE(g.Shown(paths::kRateGame));

  g.Restart();
  ASSERT_TRUE(g.Tap(paths::kSettingsButton));
  g.Frame();  // the popup's first frame reads the stored rating
  EXPECT_FALSE(g.Shown(paths::kRateGame));
}

}  // namespace
}  // namespace ink::testing
