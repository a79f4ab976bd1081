// In-app review in the background: prepared once, 10 seconds after start, and shown on request;
// when showing fails the store listing opens instead. Leaves a trail of log lines.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/scene/component.h"
#include "platform/services/review_service.h"
#include "platform/time/routine.h"

namespace ink {

class RateManager : public Component {
  INK_COMPONENT(RateManager)

 public:
  static constexpr float kPrepareDelay = 10.0f;

  // Editor data: the app's store listing address.
  std::string storeUrl;

  void Reflect(FieldVisitor& v) override { v.Field("storeUrl", storeUrl); }
  void Start() override;

  // Logs "co chay rate" and starts ShowReview.
  void ShowTheReview();
  // Opens the store listing.
  void ClickRateMe();
  // Starts StartReview with a callback that logs whether a review is ready.
  void DelayLoadReview();
  // Prepares a review; `callback` gets true when one is ready.
  Routine StartReview(std::function<void(bool)> callback);

  bool hasPreparedReview() const { return _reviewInfo.has_value(); }

 private:
  // Launches the prepared review; without one (not prepared yet, preparation failed, or already
  // used) it counts as a failed launch, so the player still reaches the store listing.
  Routine ShowReview();

  ReviewService* _reviewManager = nullptr;  // a platform service, owned by whoever booted the scene
  std::optional<ReviewHandle> _reviewInfo;
};

}  // namespace ink
