// What the level flow, the line drawer and the characters ask of the screens, the hints, the sound
// player and the rating prompt. Those components implement the small interfaces below and register
// themselves in their scene's FlowHooks when they are created; the callers find them there and skip
// a call whose receiver does not exist (a headless attempt, a test, a scene without screens).
#pragma once
#include <string>
#include <string_view>

#include "platform/scene/scene.h"

namespace ink {

// The screen root with the countdown label and the result popups (UICanvas).
class ResultScreens {
 public:
  virtual ~ResultScreens() = default;
  virtual void SetTimeText(const std::string& text) = 0;  // the countdown label TimeText
  virtual void VictoryPanelActive(bool value) = 0;        // opens the victory popup
  virtual void ActivateLostPanel() = 0;                   // lostpanel.Active(): the defeat popup
  // Every load closes a result popup still open (a move made from the level list or a menu).
  virtual void HideResults() {}
};

// The in-game panel (GamePlayPanel).
class PlayingScreen {
 public:
  virtual ~PlayingScreen() = default;
  virtual void ShowPlayingView() = 0;                      // makes its first child active
  virtual void SetLevelText(const std::string& text) = 0;  // the title label LevelText
  virtual void SetHintText(const std::string& text) = 0;   // the instruction label HintText
};

// The hint controller (HintControll).
class HintScreen {
 public:
  virtual ~HintScreen() = default;
  virtual void ShowHint() = 0;  // shows the current level's hint (levels 1 and 2 on their first frame)
  virtual void ExitHint() = 0;  // removes a shown hint picture
};

// The sound player (AudioControll).
class SoundBoard {
 public:
  virtual ~SoundBoard() = default;
  virtual void PlayRandomBGsound() = 0;
  virtual void PlaySound(std::string_view id) = 0;
};

// The rating popup (RatePanel).
class RatingCheck {
 public:
  virtual ~RatingCheck() = default;
  virtual void CheckRate() = 0;
};

class FlowHooks final : public System {
 public:
  // One receiver per role, held as a checked reference to the component that implements it, so a
  // destroyed screen simply reads as absent.
  template <class I>
  class Slot {
   public:
    // `receiver` must be a Component (the registering screen passes `this`); nullptr clears.
    void Set(I* receiver) { ref_.Reset(dynamic_cast<Component*>(receiver)); }
    I* get() const { return ref_ ? dynamic_cast<I*>(ref_.get()) : nullptr; }

   private:
    Ref<Component> ref_;
  };

  Slot<ResultScreens> results;
  Slot<PlayingScreen> playing;
  Slot<HintScreen> hints;
  Slot<SoundBoard> sound;
  Slot<RatingCheck> rating;

  // For registering: adds the system when the scene has none yet.
  static FlowHooks& Of(Scene& scene) { return scene.GetOrAddSystem<FlowHooks>(); }

  // For calling: each returns nullptr when no receiver is registered.
  static ResultScreens* Results(const Scene& s) { return Get(s, &FlowHooks::results); }
  static PlayingScreen* Playing(const Scene& s) { return Get(s, &FlowHooks::playing); }
  static HintScreen* Hints(const Scene& s) { return Get(s, &FlowHooks::hints); }
  static SoundBoard* Sound(const Scene& s) { return Get(s, &FlowHooks::sound); }
  static RatingCheck* Rating(const Scene& s) { return Get(s, &FlowHooks::rating); }

 private:
  template <class I>
  static I* Get(const Scene& s, Slot<I> FlowHooks::*slot) {
    const FlowHooks* hooks = s.GetSystem<FlowHooks>();
    return hooks ? (hooks->*slot).get() : nullptr;
  }
};

}  // namespace ink
