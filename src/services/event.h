// A multicast event: handlers subscribe and unsubscribe by token and are called in the order they
// subscribed. Main thread only.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ink {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;  // 0 is never a valid token

  // Returns the token that unsubscribes this handler; an empty handler is not added (token 0).
  Token Subscribe(Handler handler) {
    if (!handler) return 0;
    Token t = ++lastToken_;
    handlers_.push_back({t, std::move(handler)});
    return t;
  }
  // Removing a handler during Raise means it is not called for the rest of that Raise.
  void Unsubscribe(Token token) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [token](const Entry& e) { return e.token == token; }),
                    handlers_.end());
  }
  bool HasSubscribers() const { return !handlers_.empty(); }
  size_t SubscriberCount() const { return handlers_.size(); }

  // Calls every handler subscribed when the raise starts. A handler may subscribe or unsubscribe
  // others; those added now are called from the next Raise on.
  void Raise(Args... args) {
    std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) {
      if (!Subscribed(e.token)) continue;
      e.handler(args...);
    }
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  bool Subscribed(Token token) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [token](const Entry& e) { return e.token == token; });
  }
  std::vector<Entry> handlers_;
  Token lastToken_ = 0;
};

}  // namespace ink
