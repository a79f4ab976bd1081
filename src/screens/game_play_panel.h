// The in-game panel: level title, instruction text, and the replay, hint, skip and level-list
// controls. Hint and skip cost one star, or one watched rewarded video when the balance is empty;
// the price icon on both buttons says which.
#pragma once
#include <string>

#include "flow/flow_hooks.h"
#include "platform/scene/component.h"
#include "platform/time/routine.h"

namespace ink {

class Button;
class Text;

class GamePlayPanel : public Component, public PlayingScreen {
  INK_COMPONENT(GamePlayPanel)

 public:
  static inline GamePlayPanel* instance = nullptr;
  static constexpr int kPrice = 1;                 // stars per hint or skip
  static constexpr float kReplayMarkSeconds = 10;  // how long RePlayCo stays set after a replay

  // Template data.
  Ref<Text> LevelText;  // "Level <n>", written by the level flow
  Ref<Text> HintText;   // the level's instruction, written by the level flow

  // The controls.
  void RePlay();
  void ShowHint();
  void NextLevel();
  void ShowLevelPanel();
  // Redraws the price icons of the hint and skip buttons from the star balance.
  void CheckValue();

  // PlayingScreen, for the level flow.
  void ShowPlayingView() override;
  void SetLevelText(const std::string& text) override;
  void SetHintText(const std::string& text) override;

  // The icon both price images show now.
  std::string PriceIcon() const;
  bool replayMarked() const { return bool(RePlayCo); }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Routine RePlayIE();
  int Stars() const;
  void SetStars(int value);

  std::string Videoicon = "ui/video.svg";
  std::string Staricon = "ui/star.svg";
  Ref<Button> HintBTN;
  Ref<Button> NextLevelBTN;
  RoutineHandle RePlayCo;
};

}  // namespace ink
