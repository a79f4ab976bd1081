// Remote configuration over libcurl (in the browser: the page's fetch). The transfer only
// produces a result; every piece of state the game reads changes on the main thread, inside the
// posted completion.
#include "platform/services/local_remote_config.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>
#else
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/log.h"
#include "platform/core/main_queue.h"

namespace ink {
namespace {

// Fetches a JSON object of numbers and keeps it apart from the values the game reads until
// Activate() copies it over. Fetch() starts a transfer, whose body goes through Parse() into a
// FetchResult; `deliver` posts that to the main queue, and the posted step updates Core and runs
// the waiting completions. Core has no lock, because it is read and changed on the main thread
// alone. The transfer side holds just a weak pointer to it, so a late result cannot revive a
// destroyed service.
constexpr const char* kSub = "remote-config";

// Either `ok` with the values, possibly none, or not `ok` with the reason in `error`.
struct FetchResult {
  bool ok = false;
  std::string error;
  std::map<std::string, double, std::less<>> values;
};

#ifndef __EMSCRIPTEN__
void InitCurlOnce() {
  // libcurl's global set-up belongs before any transfer and once per process. The service's
  // constructor calls this, so it is done before a worker exists, however many services are made.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
#endif

std::string SchemeOf(const std::string& address) {
  auto colon = address.find("://");
  if (colon == std::string::npos) return {};
  std::string scheme = address.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return scheme;
}

#ifndef __EMSCRIPTEN__
struct Transfer {
  std::string body;
  size_t limit = 0;
  bool tooLarge = false;
  const std::atomic<bool>* cancel = nullptr;

  static size_t OnData(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t n = size * count;
    // Checked before appending, so the body never grows past the limit: with a limit of 1000 and
    // 900 bytes held, a block of 100 is taken and one of 101 ends the transfer.
    if (t->body.size() + n > t->limit) {
      t->tooLarge = true;
      return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
  }
  // libcurl calls this regularly, even while no data arrives, and a non-zero result aborts the
  // transfer. This is how the destructor's cancel flag reaches a stalled download.
  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(self)->cancel->load() ? 1 : 0;
  }
};
#endif

// A key from the remote document as it may be logged: control characters (a newline would
// start a forged log line) and backslashes escaped, and cut short past 64 bytes.
std::string LoggedKey(const std::string& key) {
  std::string out;
  // The 64 counts bytes of the key, not of the output, where an escaped byte takes up to four: a
  // newline becomes \x0a.
  for (size_t i = 0; i < key.size() && i < 64; ++i) {
    // Unsigned, so that bytes of 0x80 and above do not compare as negative and get escaped; they
    // pass unchanged.
    unsigned char c = static_cast<unsigned char>(key[i]);
    if (c == '\\')
      out += "\\\\";
    else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else
      out += char(c);
  }
  if (key.size() > 64) out += "...";
  return out;
}

// One bad entry costs only itself: {"a": 1, "b": "x"} gives `a` and a warning for `b`. An empty
// object is a success with no values, whereas broken JSON or an array fails as a whole.
FetchResult Parse(const std::string& body) {
  FetchResult r;
  auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.is_object()) {
    r.error = "the body is not a JSON object";
    return r;
  }
  for (auto& [key, value] : json.items()) {
    if (!value.is_number()) {
      Log::Warning(kSub, "ignoring '", LoggedKey(key), "': not a number");
      continue;
    }
    double v = value.get<double>();
    if (!std::isfinite(v)) {
      Log::Warning(kSub, "ignoring '", LoggedKey(key), "': not a finite number");
      continue;
    }
    r.values[key] = v;
  }
  r.ok = true;
  return r;
}

// Empty when the address may be fetched; otherwise why not.
std::string CheckAddress(const std::string& address) {
  if (address.empty()) return "no address configured";
  const std::string scheme = SchemeOf(address);
#ifdef __EMSCRIPTEN__
  // A page reads no files; a relative address names a file beside the page.
  if (scheme.empty() && address.find(':') == std::string::npos) return {};
  if (scheme != "http" && scheme != "https") return "unsupported address (only http and https): " + address;
#else
  if (scheme != "http" && scheme != "https" && scheme != "file")
    return "unsupported address (only http, https and file): " + address;
#endif
  return {};
}

#ifdef __EMSCRIPTEN__
// One fetch on the main thread; `done` runs once, from the browser's callback.
struct WebTransfer {
  size_t maxBytes = 0;
  std::function<void(FetchResult)> done;

  // Serves both success and error, so the status decides here which it was. It owns the
  // WebTransfer made in StartDownload() and deletes it.
  static void Finish(emscripten_fetch_t* fetch) {
    auto* t = static_cast<WebTransfer*>(fetch->userData);
    FetchResult r;
    if (fetch->status < 200 || fetch->status > 299) {
      r.error = fetch->status == 0 ? std::string("the address could not be reached or timed out")
                                   : "HTTP status " + std::to_string(fetch->status);
    } else if (fetch->numBytes > t->maxBytes) {
      r.error = "the body is larger than " + std::to_string(t->maxBytes) + " bytes";
    } else {
      r = Parse(std::string(fetch->data, size_t(fetch->numBytes)));
    }
    // Closing frees the fetch's data, so it comes after Parse() has worked on its copy. `done` is
    // moved out before the delete because it lives inside `t`.
    emscripten_fetch_close(fetch);
    auto done = std::move(t->done);
    delete t;
    done(std::move(r));
  }
};

void StartDownload(const std::string& address, double timeoutSeconds, size_t maxBytes,
                   std::function<void(FetchResult)> done) {
  // A refused address calls `done` before this function returns; otherwise it runs later, from the
  // browser.
  if (std::string why = CheckAddress(address); !why.empty()) {
    FetchResult r;
    r.error = std::move(why);
    done(std::move(r));
    return;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // At least 1 ms, since 0 would mean no time-out at all.
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, timeoutSeconds * 1000));
  attr.userData = new WebTransfer{maxBytes, std::move(done)};
  attr.onsuccess = &WebTransfer::Finish;
  attr.onerror = &WebTransfer::Finish;
  emscripten_fetch(&attr, address.c_str());
}
#else
// Blocks until the transfer ends, so it belongs on the worker. Each failure comes back as text in
// the result.
FetchResult Download(const std::string& address, double timeoutSeconds, size_t maxBytes,
                     const std::atomic<bool>& cancel) {
  FetchResult r;
  if (std::string why = CheckAddress(address); !why.empty()) {
    r.error = std::move(why);
    return r;
  }
  const std::string scheme = SchemeOf(address);
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "cannot start a transfer";
    return r;
  }
  Transfer t;
  t.limit = maxBytes;
  t.cancel = &cancel;
  char errbuf[CURL_ERROR_SIZE] = {};
  // 5.0 s gives 5000 ms. Values that round down to 0 are raised to 1, because libcurl takes 0 as
  // no limit.
  const long timeoutMs = std::max(1L, long(timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");  // a redirect never reaches a file
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // required on worker threads
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "inkshield");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  // libcurl leaves the progress callback off by default; without this line a cancel would go
  // unnoticed.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  if (rc != CURLE_OK) {
    // Both callbacks abort with a generic libcurl error, so the flags are asked first to give the
    // real reason.
    if (t.tooLarge)
      r.error = "the body is larger than " + std::to_string(maxBytes) + " bytes";
    else if (cancel.load())
      r.error = "cancelled";
    else
      r.error =
          std::string(curl_easy_strerror(rc)) + (errbuf[0] ? std::string(": ") + errbuf : std::string());
    return r;
  }
  // libcurl counts a 404 as a completed transfer, hence the explicit check. A file has no HTTP
  // status and would fail it with 0.
  if (scheme != "file" && (status < 200 || status > 299)) {
    r.error = "HTTP status " + std::to_string(status);
    return r;
  }
  return Parse(t.body);
}
#endif

}  // namespace

// State the main thread reads. Held by shared pointer so that a completion posted after this
// service is gone finds it expired and does nothing.
struct LocalRemoteConfig::Core {
  FetchStatus status = FetchStatus::None;
  std::string error;
  // `fetched` is the result of the last successful fetch, `active` what the getters read. The
  // std::less<> comparator lets them look up a string_view without building a string.
  std::map<std::string, double, std::less<>> fetched, active;
  // Empty until the first success; a later failure leaves it as it is.
  std::optional<double> lastSuccessAt;
  // Callbacks waiting for the running fetch, including those of calls that joined it.
  std::vector<std::function<void()>> completions;
};

LocalRemoteConfig::LocalRemoteConfig(MainQueue& mainQueue, RemoteConfigOptions options)
    : queue_(mainQueue),
      options_(std::move(options)),
      core_(std::make_shared<Core>()),
      cancel_(std::make_shared<std::atomic<bool>>(false)) {
#ifndef __EMSCRIPTEN__
  InitCurlOnce();
#endif
}

LocalRemoteConfig::~LocalRemoteConfig() {
  // The flag must be set before the join, or the join could last until the time-out. After it no
  // worker can use `this`, and completions already posted find Core expired.
  cancel_->store(true);
  if (worker_.joinable()) worker_.join();
}

double LocalRemoteConfig::Now() const {
  // Only differences between two readings are used, so the clock's zero point does not matter.
  if (options_.clock) return options_.clock();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void LocalRemoteConfig::Fetch(double cacheExpirySeconds, std::function<void()> completion) {
  Core& core = *core_;
  // A joining call starts nothing, and its own expiry is not looked at.
  if (core.status == FetchStatus::Pending) {
    if (completion) core.completions.push_back(std::move(completion));
    return;
  }
  // With a success at 100 s and an expiry of 60, a call at 130 reuses the values, while one at 160
  // fetches again because the age must be below the expiry.
  if (cacheExpirySeconds > 0 && core.lastSuccessAt && Now() - *core.lastSuccessAt < cacheExpirySeconds) {
    core.status = FetchStatus::Success;
    Log::Info(kSub, "using the values fetched ", Now() - *core.lastSuccessAt, " s ago");
    std::weak_ptr<Core> weak = core_;
    // Posted rather than called here, so that the completion comes through the queue as it does
    // after a real fetch.
    queue_.Post([weak, completion = std::move(completion)] {
      if (weak.lock() && completion) completion();
    });
    return;
  }
  core.status = FetchStatus::Pending;
  if (completion) core.completions.push_back(std::move(completion));
  if (worker_.joinable()) worker_.join();  // the previous worker has posted its result already
  Log::Info(kSub, "fetching ", options_.address.empty() ? std::string("(no address)") : options_.address);

  std::weak_ptr<Core> weak = core_;
  // Runs on the worker on desktop, so it does nothing but post. Inside the posted step `this` is
  // used only after the lock has shown that the service still exists.
  auto deliver = [this, weak](FetchResult result) {
    queue_.Post([this, weak, result = std::move(result)]() mutable {
      auto core = weak.lock();
      if (!core) return;
      if (result.ok) {
        core->status = FetchStatus::Success;
        core->error.clear();
        // Replaces the whole set, so a key absent from the new document is gone after the next
        // Activate(). A failure leaves the earlier set in place.
        core->fetched = std::move(result.values);
        core->lastSuccessAt = Now();
        Log::Info(kSub, "fetched ", core->fetched.size(), " values");
      } else {
        core->status = FetchStatus::Failure;
        core->error = std::move(result.error);
        Log::Warning(kSub, "fetch failed: ", core->error);
      }
      // Moved out before the calls because a completion may call Fetch() again and add to the
      // list. The status is no longer Pending by then, so such a call is handled as a new one and
      // does not join the finished fetch.
      auto completions = std::move(core->completions);
      core->completions.clear();
      for (auto& c : completions) c();
    });
  };
#ifdef __EMSCRIPTEN__
  // The browser's fetch completes on the main thread; the posted completion finds the service
  // gone through `weak` if it was destroyed meanwhile.
  StartDownload(options_.address, options_.timeoutSeconds, options_.maxBodyBytes,
                [weak, deliver](FetchResult result) {
                  // `deliver` reaches the queue through `this`, so the check has to come before
                  // the call.
                  if (weak.lock()) deliver(std::move(result));
                });
#else
  // The thread gets copies of the address and limits, and its own share of the cancel flag.
  worker_ = std::thread([deliver, address = options_.address, timeout = options_.timeoutSeconds,
                         maxBytes = options_.maxBodyBytes,
                         cancel = cancel_] { deliver(Download(address, timeout, maxBytes, *cancel)); });
#endif
}

// Copies rather than moves, so a second call without a new fetch keeps the same values.
void LocalRemoteConfig::Activate() { core_->active = core_->fetched; }

// A missing key and a stored 0 both give 0.0; HasValue() tells them apart.
double LocalRemoteConfig::GetDouble(std::string_view key) const {
  auto it = core_->active.find(key);
  return it == core_->active.end() ? 0.0 : it->second;
}

bool LocalRemoteConfig::HasValue(std::string_view key) const { return core_->active.count(key) > 0; }

FetchStatus LocalRemoteConfig::LastFetchStatus() const { return core_->status; }

// The reference is valid while the service lives, but its text changes with later fetches, so copy
// it to keep it.
const std::string& LocalRemoteConfig::LastFetchError() const { return core_->error; }

}  // namespace ink
