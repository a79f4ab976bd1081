// Scripted remote configuration for tests: the test decides what a fetch returns and when.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/services/remote_config.h"

namespace ink {

class MainQueue;

// Completions always go through the main-thread queue, as with the real service: they run at the
// next Drain() after the fetch is completed.
class FakeRemoteConfig final : public RemoteConfig {
 public:
  explicit FakeRemoteConfig(MainQueue& mainQueue) : queue_(mainQueue) {}

  // Script: the outcome and values every following fetch ends with (Success with no values
  // until set). Values are applied to the fetched set only when the outcome is Success.
  void ScriptFetch(FetchStatus outcome, std::map<std::string, double, std::less<>> values = {});
  // True: a fetch completes by itself (its completion runs at the next Drain). False: fetches
  // stay pending until CompleteFetch().
  bool autoComplete = true;
  // False models a service whose activation has not finished when the value is read.
  bool activateApplies = true;
  // Sets an active value directly, as if an earlier run had fetched and activated it.
  void SetActive(const std::string& key, double value) { active_[key] = value; }

  // Completes the oldest pending fetch with the scripted outcome; false when none is pending.
  bool CompleteFetch();
  size_t PendingFetches() const { return pending_.size(); }

  // Record.
  std::vector<double> fetchCalls;  // cache expiry of each Fetch
  int activateCalls = 0;

  void Fetch(double cacheExpirySeconds, std::function<void()> completion) override;
  void Activate() override;
  double GetDouble(std::string_view key) const override;
  bool HasValue(std::string_view key) const override;
  FetchStatus LastFetchStatus() const override { return status_; }

 private:
  MainQueue& queue_;
  FetchStatus outcome_ = FetchStatus::Success;
  std::map<std::string, double, std::less<>> scripted_, fetched_, active_;
  FetchStatus status_ = FetchStatus::None;
  std::deque<std::function<void()>> pending_;
};

}  // namespace ink
