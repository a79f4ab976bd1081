// The rating popup: the star rules, the "rated" key and the popup's own in-app review routine.
#include "services/rate_panel.h"

#include "flow/game_services.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/services/review_service.h"
#include "platform/time/pending.h"
#include "platform/ui/image.h"
#include "services/start_button_rate.h"
#include "services/store_listing.h"

namespace ink {

// Turns star clicks into a lit row and a remembered choice, then acts on that choice when the
// player confirms. A choice above kGoodRating opens the store listing and writes the "rated" key,
// which CheckRate reads later to decide whether the popup appears. The in-app review is a separate
// coroutine that uses neither the choice nor the key.
INK_REGISTER_COMPONENT(RatePanel);
INK_REGISTER_OPERATION(RatePanel, Rate);
INK_REGISTER_OPERATION(RatePanel, RateGame);
INK_REGISTER_OPERATION(RatePanel, Exit);
INK_REGISTER_OPERATION(RatePanel, ShowTheReview);
INK_REGISTER_OPERATION(RatePanel, CheckRate);

namespace {
constexpr const char* kSub = "rate";
}

void RatePanel::Reflect(FieldVisitor& v) {
  v.Field("OnStar", OnStar);
  v.Field("OffStar", OffStar);
  v.Field("starbtns", starbtns);
  v.Field("storeUrl", storeUrl);
}

void RatePanel::Awake() {
  // When the claim fails, Awake returns before registering, so only the panel that holds
  // `instance` becomes the rating hook.
  if (!ClaimSingleton(instance, this)) return;
  FlowHooks::Of(scene()).rating.Set(this);
}

void RatePanel::OnDestroy() { ReleaseSingleton(instance, this); }

bool RatePanel::rated() const {
  if (askNever) return true;
  GameServices* services = GameServices::Of(scene());
  // Without a preference store this reads as not rated, so CheckRate shows the popup.
  return services && services->prefs && services->prefs->GetInt(kRatedKey, 0) == 1;
}

void RatePanel::SetRated(bool value) {
  if (!value) return;
  GameServices* services = GameServices::Of(scene());
  if (!services || !services->prefs) {
    Log::Error(kSub, "no preference store in this scene: the rating is not remembered");
    return;
  }
  services->prefs->SetInt(kRatedKey, 1);
}

void RatePanel::CheckRate() {
  if (!rated()) gameObject()->SetActive(true);
}

void RatePanel::ClickBTN(int ID) {
  RateValue = ID;
  for (const Ref<StartButtonRate>& star : starbtns) {
    if (!star) continue;
    // With ID 3, stars 1 to 3 get OnStar and star 4 onwards gets OffStar.
    if (Image* image = star->image()) image->SetSprite(star->ID > ID ? OffStar : OnStar);
  }
}

void RatePanel::Rate() {
  // Four stars pass; three, or the initial 0 when no star was clicked, only close the popup.
  if (RateValue > kGoodRating) {
    OpenStoreListing(scene(), storeUrl);
    SetRated(true);
  }
  Exit();
}

void RatePanel::RateGame() {
  OpenStoreListing(scene(), storeUrl);
  SetRated(true);  // recorded even when the listing could not open
}

void RatePanel::Exit() { gameObject()->SetActive(false); }

void RatePanel::ShowTheReview() { StartRoutine(StartTheReview()); }

Routine RatePanel::StartTheReview() {
  GameServices* services = GameServices::Of(scene());
  _reviewManager = services ? services->hub.review : nullptr;
  if (!_reviewManager) {
    Log::Error(kSub, "no in-app review service in this scene");
    co_return;
  }
  Pending<ReviewRequestResult> request;
  _reviewManager->RequestReview(request.Completer());
  ReviewRequestResult prepared = co_await request;
  if (!prepared.ok) co_return;
  Pending<bool> launch;
  _reviewManager->LaunchReview(prepared.handle, launch.Completer());
  // The launch result is awaited but not used, so "rated" stays as it was whatever the dialogue
  // did.
  co_await launch;
}

}  // namespace ink
