// In-app review flow: prepare a review, then launch it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace ink {

// A prepared review flow; valid() when a request succeeded.
struct ReviewHandle {
  int64_t id = 0;
  bool valid() const { return id != 0; }
};

struct ReviewRequestResult {
  bool ok = false;
  ReviewHandle handle;  // set when ok
  std::string error;    // set when not ok
};

// Main thread only; completions run on the main thread, never inside the call that started them.
class ReviewService {
 public:
  virtual ~ReviewService() = default;
  virtual void RequestReview(std::function<void(const ReviewRequestResult&)> completion) = 0;
  // `ok` means only that the flow ran, not that the player rated.
  virtual void LaunchReview(ReviewHandle handle, std::function<void(bool ok)> completion) = 0;
};

}  // namespace ink
