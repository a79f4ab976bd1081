// Pending<T>: the result of a service operation that ends later, awaited by a routine.
//
//   Routine RateManager::StartReview(std::function<void(bool)> callback) {
//     Pending<ReviewRequestResult> request;
//     review->RequestReview(request.Completer());  // the service completes it on the main thread
//     ReviewRequestResult r = co_await request;     // resumes in AfterUpdate once completed
//     ...
//   }
//
// Copies share one result. Complete on the main thread only (services hand their completions to
// the main queue). Completing twice keeps the first value and logs a warning. A routine that
// awaits an already completed Pending goes on at once; one that is stopped or whose owner dies
// while it waits is never resumed, and a late Complete is then harmless.
#pragma once
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/time/routine.h"

namespace ink {

template <class T = void>
class Pending {
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  struct State {
    std::optional<Stored> value;
    std::vector<detail::Waiter> waiters;
  };

 public:
  Pending() : state_(std::make_shared<State>()) {}

  bool done() const { return state_->value.has_value(); }

  void Complete(Stored value) const requires(!std::is_void_v<T>) { Finish(std::move(value)); }
  void Complete() const requires std::is_void_v<T> { Finish(std::monostate{}); }

  // A callable for callback-style service APIs: it completes this Pending with its argument.
  auto Completer() const {
    if constexpr (std::is_void_v<T>) {
      return [p = *this] { p.Complete(); };
    } else {
      return [p = *this](const auto& value) { p.Complete(Stored(value)); };
    }
  }

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) {
      if (!detail::CanWait(h.promise().task)) return true;  // stopped: stay suspended until freed
      if (state->value) return false;
      state->waiters.push_back(detail::Park(h.promise().task));
      return true;
    }
    T await_resume() const {
      if constexpr (!std::is_void_v<T>) return *state->value;
    }
  };
  Awaiter operator co_await() const { return {state_}; }

 private:
  void Finish(Stored value) const {
    if (state_->value) {
      Log::Warning("time", "a pending operation was completed twice; the first result stays");
      return;
    }
    state_->value.emplace(std::move(value));
    auto waiters = std::move(state_->waiters);
    state_->waiters.clear();
    for (const detail::Waiter& w : waiters) detail::Wake(w);
  }

  std::shared_ptr<State> state_;
};

}  // namespace ink
