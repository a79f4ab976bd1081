// Local remote configuration: a JSON object of numbers fetched over HTTP(S) or from a file with
// libcurl on a worker thread; completions are handed to the main thread through the MainQueue.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/remote_config.h"

namespace ink {

class MainQueue;

struct RemoteConfigOptions {
  std::string address;          // http://, https:// or file://; empty: every fetch fails
  double timeoutSeconds = 5.0;  // whole transfer, connection included
  size_t maxBodyBytes = 1 << 20;
  // Seconds on a monotonic clock, for the cache expiry; a steady wall clock when empty.
  std::function<double()> clock;
};

// A fetch fails (LastFetchStatus() == Failure, reason in LastFetchError()) with no address, a
// scheme other than http/https/file, an unreachable host, a time-out, a status outside 2xx, or
// a body that is not a JSON object. Of the object, only finite numbers become values.
class LocalRemoteConfig final : public RemoteConfig {
 public:
  // `mainQueue` must outlive this object.
  LocalRemoteConfig(MainQueue& mainQueue, RemoteConfigOptions options);
  // Cancels a running transfer and waits for its worker; a completion not yet run is dropped.
  ~LocalRemoteConfig() override;
  LocalRemoteConfig(const LocalRemoteConfig&) = delete;
  LocalRemoteConfig& operator=(const LocalRemoteConfig&) = delete;

  // A fetch asked for while one is running joins it: both completions run when it ends.
  void Fetch(double cacheExpirySeconds, std::function<void()> completion) override;
  void Activate() override;
  double GetDouble(std::string_view key) const override;
  bool HasValue(std::string_view key) const override;
  FetchStatus LastFetchStatus() const override;
  const std::string& LastFetchError() const;

 private:
  struct Core;
  double Now() const;

  MainQueue& queue_;
  RemoteConfigOptions options_;
  std::shared_ptr<Core> core_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  std::thread worker_;
};

}  // namespace ink
