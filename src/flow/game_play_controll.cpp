// Level flow: load, release, countdown, verdict and the moves between levels.
#include "flow/game_play_controll.h"

#include <string>

#include "drawing/lines_drawer.h"
#include "flow/datacontroll.h"
#include "flow/flow_hooks.h"
#include "flow/game_services.h"
#include "flow/hint_stroke.h"
#include "flow/shields.h"
#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/render/render_system.h"
#include "platform/scene/registry.h"

namespace ink {

INK_REGISTER_COMPONENT(GamePlayControll);
INK_REGISTER_OPERATION(GamePlayControll, LoadLevel);
INK_REGISTER_OPERATION(GamePlayControll, PlayAgain);
INK_REGISTER_OPERATION(GamePlayControll, NextLevel);
INK_REGISTER_OPERATION(GamePlayControll, BackLevel);

namespace {

int CurrentLevel() { return Datacontroll::instance ? Datacontroll::instance->Level() : 1; }

void WriteLevel(int value) {
  if (Datacontroll::instance)
    Datacontroll::instance->SetLevel(value);
  else
    Log::Error("flow", "no progress store: level ", value, " is not recorded");
}

}  // namespace

void GamePlayControll::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("MaxLevel", MaxLevel);
  v.Field("comingsoon", comingsoon);
}

void GamePlayControll::Awake() { ClaimSingleton(instance, this); }

void GamePlayControll::OnDestroy() { ReleaseSingleton(instance, this); }

void GamePlayControll::ShowTime() {
  if (ResultScreens* results = FlowHooks::Results(scene())) results->SetTimeText(std::to_string(time));
}

void GamePlayControll::LoadLevel() {
  if (CheckVictoryCo) StopRoutine(CheckVictoryCo);
  CheckVictoryCo.Reset();
  time = 3;
  ShowTime();
  _checked = false;
  verdict_ = Verdict::None;
  shields_ = 0;

  if (ResultScreens* results = FlowHooks::Results(scene())) results->HideResults();
  PlayingScreen* panel = FlowHooks::Playing(scene());
  const int number = CurrentLevel();
  const std::string path = "Level/Level" + std::to_string(number);

  // The guarded part: anything missing here leaves the coming-soon state.
  bool loaded = false;
  if (panel) panel->ShowPlayingView();
  LoadResult loadedTemplate = Assets::Main().LoadTemplate(path);
  if (!loadedTemplate) {
    if (loadedTemplate.status == LoadStatus::NotFound)
      Log::Info("flow", "no template ", path, ": coming soon");
    else
      Log::Error("flow", "level template ", path, " is broken (", loadedTemplate.errors.size(),
                 " errors): coming soon");
  } else if (GameObject* copy = Instantiate(*loadedTemplate, scene(), gameObject())) {
    if (Level* script = copy->GetComponent<Level>()) {
      level = script;
      loaded = true;
    } else {
      Log::Error("flow", path, " has no level script on its root: coming soon");
      scene().Destroy(copy);
    }
  } else {
    Log::Error("flow", "could not copy ", path, ": coming soon");
  }

  comingSoon_ = !loaded;
  if (loaded) {
    if (panel) panel->SetLevelText("Level " + std::to_string(number));
    if (comingsoon) comingsoon->SetActive(false);
    if (panel) panel->SetHintText(level->LevelText);
  } else {
    if (comingsoon) comingsoon->SetActive(true);
    if (panel) panel->SetLevelText("");
  }

  if (HintScreen* hints = FlowHooks::Hints(scene())) hints->ExitHint();
  if (SoundBoard* sound = FlowHooks::Sound(scene())) sound->PlayRandomBGsound();
  // The level's sprites are rasterised now, not in its first frame (a hitch at every level change).
  if (RenderSystem* render = scene().GetSystem<RenderSystem>(); render && loaded) render->Prepare(scene());
}

void GamePlayControll::CheckVictory() {
  if (_checked) return;
  // Nothing to release while the coming-soon object shows (the previous level is gone).
  if (comingSoon_ || !level || level->IsDestroying()) return;
  _checked = true;

  level->Playlevel();
  // Playlevel may have ended the level (a script that reloads); nothing is left to release then.
  if (!level) return;
  for (Ref<Body>& body : level->Rigidlists)
    if (body) body->SetSimulated(true);

  CheckVictoryCo.Reset();
  CheckVictoryCo = StartRoutine(CheckVictoryIE());
}

Routine GamePlayControll::CheckVictoryIE() {
  co_await WaitSeconds(1);
  for (;;) {
    ShowTime();
    if (time > 0) {
      --time;
      co_await WaitSeconds(1);
    } else {
      co_await WaitSeconds(1);
      break;
    }
  }
  if (!level) co_return;  // the level went with a move no load followed; nothing to judge
  level->CheckVictory();
  if (!level) co_return;
  if (level->_victory) {
    verdict_ = Verdict::Won;
    RecordWin(CurrentLevel());
    if (ResultScreens* results = FlowHooks::Results(scene())) results->VictoryPanelActive(true);
    if (SoundBoard* sound = FlowHooks::Sound(scene())) sound->PlaySound("win");
  } else {
    verdict_ = Verdict::Lost;
    if (ResultScreens* results = FlowHooks::Results(scene())) results->ActivateLostPanel();
  }
}

void GamePlayControll::RecordWin(int number) {
  float ink = 0;
  if (LinesDrawer::instance)
    for (const Ref<Line>& line : LinesDrawer::instance->lines)
      if (line) ink += PathLength(line->points);
  std::vector<Vec2> hint;
  const float hintLength = LoadHintStroke(number, hint) ? PathLength(hint) : 0.f;
  shields_ = ShieldRule::Rate(ink, hintLength);
  if (GameServices* services = GameServices::Of(scene()); services && services->prefs)
    ShieldRecord(*services->prefs).Keep(number, shields_);
  // The same bound as NextLevel's write, which then finds the value raised and reports nothing.
  if (number <= MaxLevel && Datacontroll::instance) Datacontroll::instance->ReachLevel(number + 1);
}

void GamePlayControll::ResetLevel() {
  GameObject& self = *gameObject();
  for (size_t i = 0; i < self.childCount(); ++i) {
    GameObject* copy = self.child(i);
    if (copy == comingsoon.get()) continue;  // never part of a level, even when placed here
    // Switched off first, so the old copy leaves the physics world now and cannot touch the new
    // one before the end of the frame, when it is deleted.
    copy->SetActive(false);
    scene().Destroy(copy);
  }
  if (LinesDrawer::instance) LinesDrawer::instance->ResetLine();
}

void GamePlayControll::UnloadLevel() {
  if (CheckVictoryCo) StopRoutine(CheckVictoryCo);
  CheckVictoryCo.Reset();
  ResetLevel();
  level.Reset();
  _checked = false;
  verdict_ = Verdict::None;
  comingSoon_ = false;
  if (comingsoon) comingsoon->SetActive(false);
  if (ResultScreens* results = FlowHooks::Results(scene())) results->HideResults();
  if (HintScreen* hints = FlowHooks::Hints(scene())) hints->ExitHint();
}

void GamePlayControll::PlayAgain() {
  ResetLevel();
  LoadLevel();
}

void GamePlayControll::NextLevel() {
  ResetLevel();
  int current = CurrentLevel();
  if (current <= MaxLevel) WriteLevel(current + 1);
  LoadLevel();
}

void GamePlayControll::BackLevel() {
  ResetLevel();
  int current = CurrentLevel();
  if (current >= 2)
    WriteLevel(current - 1);
  else if (current == 1)
    WriteLevel(MaxLevel);
  else
    WriteLevel(1);
  LoadLevel();
}

void GamePlayControll::PlayLevel(int number) {
  WriteLevel(number);
  ResetLevel();
  LoadLevel();
}

}  // namespace ink
