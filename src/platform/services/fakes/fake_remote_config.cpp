// Scripted remote configuration.
#include "platform/services/fakes/fake_remote_config.h"

#include <utility>

#include "platform/core/main_queue.h"

namespace ink {

// Values pass through three maps: the scripted set, the fetched set and the active set that the
// getters read. Fetch queues its completion, CompleteFetch takes the oldest one and posts it with
// a copy of the script, and the posted task updates status and fetched values just before calling
// back. A fetched value becomes readable only once Activate copies it across.
void FakeRemoteConfig::ScriptFetch(FetchStatus outcome, std::map<std::string, double, std::less<>> values) {
  outcome_ = outcome;
  scripted_ = std::move(values);
}

void FakeRemoteConfig::Fetch(double cacheExpirySeconds, std::function<void()> completion) {
  fetchCalls.push_back(cacheExpirySeconds);
  status_ = FetchStatus::Pending;
  pending_.push_back(std::move(completion));
  if (autoComplete) CompleteFetch();
}

bool FakeRemoteConfig::CompleteFetch() {
  if (pending_.empty()) return false;
  auto completion = std::move(pending_.front());
  pending_.pop_front();
  // The outcome is fixed now; the main thread sees it when the completion runs.
  queue_.Post([this, outcome = outcome_, values = scripted_, completion = std::move(completion)]() mutable {
    status_ = outcome;
    if (outcome == FetchStatus::Success) fetched_ = std::move(values);
    if (completion) completion();
  });
  return true;
}

void FakeRemoteConfig::Activate() {
  ++activateCalls;
  // The whole active map is replaced, so a key put there by SetActive is lost unless the fetched
  // set also holds it.
  if (activateApplies) active_ = fetched_;
}

double FakeRemoteConfig::GetDouble(std::string_view key) const {
  auto it = active_.find(key);
  return it == active_.end() ? 0.0 : it->second;
}

bool FakeRemoteConfig::HasValue(std::string_view key) const { return active_.count(key) > 0; }

}  // namespace ink
