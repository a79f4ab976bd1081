// The game's own rating popup: a row of star buttons, a confirm control that sends a good rating
// (more than 3 stars) to the store listing, and a direct way into the in-app review dialogue.
// Whether the player has rated is the preference key "rated" (1: rated), kept across runs.
#pragma once
#include <string>
#include <vector>

#include "flow/flow_hooks.h"
#include "platform/scene/component.h"
#include "platform/time/routine.h"

namespace ink {

class ReviewService;
class StartButtonRate;

class RatePanel : public Component, public RatingCheck {
  INK_COMPONENT(RatePanel)

 public:
  static inline RatePanel* instance = nullptr;

  static constexpr const char* kRatedKey = "rated";
  static constexpr int kGoodRating = 3;  // a choice above this counts as a good rating

  // Editor data: the sprites of a lit and an unlit star (paths under assets/sprites), and the
  // app's store listing address.
  std::string OnStar = "ui/rating_star_full.svg";
  std::string OffStar = "ui/rating_star_empty.svg";
  std::string storeUrl;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  // Headless tools play as a player who has rated, without storing that choice in a data
  // folder that may be the player's own.
  static inline bool askNever = false;

  // True when "rated" holds 1 (or askNever is set). Setting true stores 1; setting false does nothing.
  bool rated() const;
  void SetRated(bool value);

  // Shows the popup unless the player has rated. Called by the progress store every sixth level.
  void CheckRate() override;
  // Records a choice of `ID` stars and lights the star buttons up to it.
  void ClickBTN(int ID);
  // Confirms: a good rating opens the store listing and records it; then the popup closes.
  void Rate();
  // Opens the store listing and records the rating; the popup is neither shown nor hidden.
  void RateGame();
  void Exit();
  // Starts the in-app review dialogue (StartTheReview).
  void ShowTheReview();

  int rateValue() const { return RateValue; }
  const std::vector<Ref<StartButtonRate>>& starButtons() const { return starbtns; }

 private:
  Routine StartTheReview();

  std::vector<Ref<StartButtonRate>> starbtns;
  int RateValue = 0;
  ReviewService* _reviewManager = nullptr;  // a platform service, owned by whoever booted the scene
};

}  // namespace ink
