// Runs one attempt at one level: loads the level template of the current level under the play
// area (or shows the coming-soon object), releases it once, counts down five seconds and opens the
// result popup from the level script's verdict. Also moves between levels.
#pragma once
#include "flow/level.h"
#include "platform/scene/component.h"
#include "platform/time/routine.h"

namespace ink {

class GamePlayControll : public Component {
  INK_COMPONENT(GamePlayControll)

 public:
  static inline GamePlayControll* instance = nullptr;

  // The level script of the loaded copy. In the coming-soon state it still names the previous
  // (destroyed, so absent) level, or none.
  Ref<Level> level;
  // Number of the last level that exists (template data).
  int MaxLevel = 1;

  // Loads the progress store's current level under this object.
  void LoadLevel();
  // The release, at most once per loaded copy: Playlevel, Rigidlists simulated, the countdown.
  void CheckVictory();
  void PlayAgain();
  void NextLevel();
  void BackLevel();
  void PlayLevel(int level);
  // Leaves play for the home screen: the countdown stops, the level copy and the lines go. The
  // home screen's play control loads again.
  void UnloadLevel();

  // What tools and tests observe of the attempt.
  enum class Verdict { None, Won, Lost };
  Verdict verdict() const { return verdict_; }
  bool released() const { return _checked; }
  bool comingSoonShown() const { return comingSoon_; }
  int countdown() const { return time; }
  // Ink shields of the last won attempt (1 to 3), 0 before a win is judged.
  int shields() const { return shields_; }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  void ResetLevel();
  Routine CheckVictoryIE();
  void ShowTime();
  // At a won verdict: rates the attempt, keeps the best rating and records the next level as
  // reached, so that a win survives the game being closed on the victory popup.
  void RecordWin(int number);

  RoutineHandle CheckVictoryCo;
  Ref<GameObject> comingsoon;
  bool _checked = false;
  int time = 3;
  Verdict verdict_ = Verdict::None;
  bool comingSoon_ = false;
  int shields_ = 0;
};

}  // namespace ink
