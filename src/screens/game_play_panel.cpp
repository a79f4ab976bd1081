// In-game panel: prices, hints and skips paid with stars or videos, replay and the level list.
#include "screens/game_play_panel.h"

#include "flow/datacontroll.h"
#include "flow/game_play_controll.h"
#include "flow/game_services.h"
#include "flow/hint_controll.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/services/analytics_service.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/level_panel.h"
#include "screens/screen_calls.h"
#include "screens/star_table.h"

namespace ink {

// Runs the in-game controls, charging for hints and skips in one of two ways. When the star
// balance covers kPrice the action happens at once and stars are deducted; otherwise a reward
// video is requested and the action waits for its callback. The level flow reaches the panel
// through the playing hook set in Awake. Callbacks hold a Ref to the panel and test it, because
// the panel may be gone when they run.
INK_REGISTER_COMPONENT(GamePlayPanel);
INK_REGISTER_OPERATION(GamePlayPanel, RePlay);
INK_REGISTER_OPERATION(GamePlayPanel, ShowHint);
INK_REGISTER_OPERATION(GamePlayPanel, NextLevel);
INK_REGISTER_OPERATION(GamePlayPanel, ShowLevelPanel);
INK_REGISTER_OPERATION(GamePlayPanel, CheckValue);

namespace {

void ShowCurrentHint() {
  if (HintControll::instance)
    HintControll::instance->ShowHint();
  else
    Log::Error("screens", "no HintControll: the hint cannot be shown");
}

// Without a Datacontroll the level reads as 1.
int CurrentLevel() { return Datacontroll::instance ? Datacontroll::instance->Level() : 1; }

// The price image of a hint or skip button: the image of its first child.
Image* PriceImage(const Ref<Button>& button) {
  // A button that is unset or has no children yields null, and CheckValue then leaves that icon
  // alone.
  if (!button || button->gameObject()->childCount() == 0) return nullptr;
  return button->gameObject()->child(0)->GetComponent<Image>();
}

}  // namespace

void GamePlayPanel::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v.Field("LevelText", LevelText);
  v.Field("Videoicon", Videoicon);
  v.Field("Staricon", Staricon);
  v.Field("HintBTN", HintBTN);
  v.Field("NextLevelBTN", NextLevelBTN);
  v.Field("HintText", HintText);
}

void GamePlayPanel::Awake() {
  // A panel that fails to claim the singleton stops here, so it does not replace the hook of the
  // one in charge.
  if (!ClaimSingleton(instance, this)) return;
  FlowHooks::Of(scene()).playing.Set(this);
}

void GamePlayPanel::Start() { CheckValue(); }

void GamePlayPanel::OnDestroy() { ReleaseSingleton(instance, this); }

// A balance of 0 is below kPrice, so without a StarTable hints and skips go through the reward
// video.
int GamePlayPanel::Stars() const {
  if (StarTable::instance) return StarTable::instance->StarCount();
  Log::Error("screens", "no StarTable: the balance reads as 0");
  return 0;
}

void GamePlayPanel::SetStars(int value) {
  if (StarTable::instance) StarTable::instance->SetStarCount(value);
}

// Uses the same comparison as ShowHint and NextLevel, so the icon matches the way of paying: a
// balance of 1 gives the star, 0 the video. Change the three together.
std::string GamePlayPanel::PriceIcon() const { return Stars() >= kPrice ? Staricon : Videoicon; }

void GamePlayPanel::CheckValue() {
  const std::string icon = PriceIcon();
  if (Image* image = PriceImage(HintBTN)) image->SetSprite(icon);
  if (Image* image = PriceImage(NextLevelBTN)) image->SetSprite(icon);
}

void GamePlayPanel::RePlay() {
  Ref<GamePlayPanel> self(this);
  // The replay itself does not depend on this panel; only the replay mark needs it to be alive
  // still.
  OfferInterstitial([self] {
    if (GamePlayControll::instance) GamePlayControll::instance->PlayAgain();
    // A replay while the mark is set does not extend it: with replays at 0 and 6 seconds, the mark
    // clears at 10, not 16.
    if (self && !self->RePlayCo) self->RePlayCo = self->StartRoutine(self->RePlayIE());
  });
}

Routine GamePlayPanel::RePlayIE() {
  co_await WaitSeconds(kReplayMarkSeconds);
  // Emptying the handle is what allows the next replay to set the mark again.
  RePlayCo.Reset();
}

void GamePlayPanel::ShowHint() {
  if (Stars() >= kPrice) {
    ShowCurrentHint();
    CheckValue();
    SetStars(Stars() - kPrice);
    return;
  }
  Ref<GamePlayPanel> self(this);
  RequestRewardVideo([self](bool granted) {
    // A refused reward changes nothing, and a granted one leaves the star balance untouched.
    if (!granted || !self) return;
    ShowCurrentHint();
    self->CheckValue();
    LogToBothAnalytics(self->scene(), "show_hint_reward", "Button", 1);
  });
}

void GamePlayPanel::NextLevel() {
  if (Stars() >= kPrice) {
    if (GamePlayControll::instance) GamePlayControll::instance->NextLevel();
    // The new balance is stored before the icons are redrawn: with 1 star left, 0 is stored and
    // CheckValue then picks the video icon.
    SetStars(Stars() - kPrice);
    CheckValue();
    return;
  }
  Ref<GamePlayPanel> self(this);
  RequestRewardVideo([self](bool granted) {
    if (!granted || !self) return;
    if (GamePlayControll::instance) GamePlayControll::instance->NextLevel();
    self->CheckValue();
    // The level the skip led to, read after it was carried out.
    GameServices* services = GameServices::Of(self->scene());
    if (!services) return;
    const std::string first = "SkipLevel_" + std::to_string(CurrentLevel());
    // Each service is tested separately, so a missing one does not keep the event from the other.
    if (services->hub.analytics) services->hub.analytics->LogEvent(first, "skiplevel", 1);
    const std::string second = "SkipLevel_" + std::to_string(CurrentLevel());
    if (services->hub.reporter) services->hub.reporter->ReportEvent(second);
  });
}

// Calls LevelPanel's own SetActive rather than its game object's, because that one also refreshes
// the locks and the progress label.
void GamePlayPanel::ShowLevelPanel() {
  if (LevelPanel::instance)
    LevelPanel::instance->SetActive(true);
  else
    Log::Error("screens", "no LevelPanel: the level list cannot open");
}

void GamePlayPanel::ShowPlayingView() {
  // The first child is the view that LostPanel::Active hides, so the order of children in the
  // template matters to both.
  if (gameObject()->childCount() > 0) gameObject()->child(0)->SetActive(true);
}

void GamePlayPanel::SetLevelText(const std::string& text) {
  if (LevelText) LevelText->SetText(text);
}

void GamePlayPanel::SetHintText(const std::string& text) {
  if (HintText) HintText->SetText(text);
}

}  // namespace ink
