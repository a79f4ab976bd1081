// Remote configuration: fetch a set of numbers by key, activate them, read them as doubles.
#pragma once
#include <functional>
#include <string_view>

namespace ink {

enum class FetchStatus { None, Pending, Success, Failure };
const char* FetchStatusName(FetchStatus status);

// Main thread only; completions run on the main thread too.
class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  // Fetches unless a successful fetch is younger than `cacheExpirySeconds` (0: always fetch).
  // `completion` runs once on the main thread when the fetch ends, successful or not; read
  // LastFetchStatus() there. Fetched values are not read until Activate().
  virtual void Fetch(double cacheExpirySeconds, std::function<void()> completion) = 0;
  // Makes the last fetched values the active ones.
  virtual void Activate() = 0;
  // The active value of `key`; 0 when there is none (absent, or not a finite number).
  virtual double GetDouble(std::string_view key) const = 0;
  virtual bool HasValue(std::string_view key) const = 0;
  virtual FetchStatus LastFetchStatus() const = 0;
};

}  // namespace ink
