// Remote configuration against a real HTTP server on 127.0.0.1, files, and nothing at all.
#include "platform/services/local_remote_config.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

using ink::FetchStatus;
using ink::LocalRemoteConfig;
using ink::MainQueue;
using ink::RemoteConfigOptions;

namespace {

// A one-route HTTP/1.1 server on an ephemeral port, served from its own thread.
using TestHttpServer = ink::testing::HttpTestServer;

// A port nothing listens on: bound once, then released.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port was left at 0, which asks the system to choose a free one. getsockname then reads
  // back which it was.
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  // The port is stored in network byte order: without the conversion 8080 would read as 36895 on a
  // little-endian machine.
  return ntohs(addr.sin_port);
}

// Only the address is set, so a test that needs another limit or clock changes it on the returned
// copy.
RemoteConfigOptions At(std::string address) {
  RemoteConfigOptions o;
  o.address = std::move(address);
  return o;
}

// The thread flag starts as true and is written by the completion, so it means something only
// together with a count above 0.
struct Outcome {
  int completions = 0;
  bool onDrainingThread = true;
};

// Fetches with cache expiry 0 and runs frames (drains) until the completion has run.
Outcome FetchNow(LocalRemoteConfig& config, MainQueue& queue) {
  Outcome out;
  const auto mainId = std::this_thread::get_id();
  config.Fetch(0, [&] {
    ++out.completions;
    out.onDrainingThread = std::this_thread::get_id() == mainId;
  });
  // This holds even for an address that cannot work: failures are delivered through the queue as
  // well, and never from inside Fetch.
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Pending);
  EXPECT_EQ(out.completions, 0) << "the completion waits for a frame";
  // Well above the default time-out of 5 s, so a slow failure still arrives. If nothing comes, the
  // loop ends and the caller sees a count of 0.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (out.completions == 0 && std::chrono::steady_clock::now() < deadline) {
    // Blocks for up to 100 ms at a time, so the loop neither spins nor misses its deadline by
    // much.
    queue.WaitForPost(std::chrono::milliseconds(100));
    queue.Drain();
  }
  // One more round, so that a completion posted twice would be counted twice.
  queue.Drain();
  return out;
}

}  // namespace

TEST(LocalRemoteConfig, HttpFetchOutcomes) {
  // Two kinds of bad data are told apart. A value that is not a number costs only its own key and
  // the fetch succeeds, while a body that is no readable object fails as a whole. A number beyond
  // the largest double, about 1.8e308, belongs to the second kind. The rows for 500 and 404 carry
  // a good body, so only the status code can fail them.
  const struct Case {
    const char* name;
    TestHttpServer::Reply reply;
    FetchStatus status;
    bool hasTimead;
    double timead;
  } cases[] = {
      {"value", {200, R"({"timead": 25})"}, FetchStatus::Success, true, 25},
      {"fraction and other keys", {200, R"({"timead": 12.5, "other": 1})"}, FetchStatus::Success, true, 12.5},
      {"missing key", {200, R"({"other": 3})"}, FetchStatus::Success, false, 0},
      {"not a number", {200, R"({"timead": "25"})"}, FetchStatus::Success, false, 0},
      {"overflowing number", {200, R"({"timead": 1e999})"}, FetchStatus::Failure, false, 0},
      {"garbage body", {200, "<html>502 proxy</html>"}, FetchStatus::Failure, false, 0},
      {"array body", {200, "[25]"}, FetchStatus::Failure, false, 0},
      {"empty body", {204, ""}, FetchStatus::Failure, false, 0},
      {"server error", {500, R"({"timead": 25})"}, FetchStatus::Failure, false, 0},
      {"not found", {404, R"({"timead": 25})"}, FetchStatus::Failure, false, 0},
      {"redirect to a file",
       {302, "", false, "Location: file:///etc/hostname\r\n"},
       FetchStatus::Failure,
       false,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHttpServer server(c.reply);
    MainQueue queue;
    LocalRemoteConfig config(queue, At(server.Url()));
    Outcome out = FetchNow(config, queue);
    EXPECT_EQ(out.completions, 1);
    EXPECT_TRUE(out.onDrainingThread);
    // The names are compared instead of the enum values so that a mismatch prints as words.
    EXPECT_STREQ(ink::FetchStatusName(config.LastFetchStatus()), ink::FetchStatusName(c.status))
        << config.LastFetchError();
    // A successful fetch only holds its values ready, and a reader sees no change until Activate
    // is called.
    EXPECT_FALSE(config.HasValue("timead")) << "nothing is active before Activate";
    // Called after failed fetches too, where it must leave nothing active: the key is absent and
    // GetDouble gives 0.
    config.Activate();
    EXPECT_EQ(config.HasValue("timead"), c.hasTimead);
    EXPECT_DOUBLE_EQ(config.GetDouble("timead"), c.timead);
    // One request also for the failures, so there is no retry and the redirect does not lead back
    // to this server.
    EXPECT_EQ(server.Requests(), 1);
  }
}

TEST(LocalRemoteConfig, KeysFromOutsideAreLoggedEscaped) {
  std::vector<std::string> lines;
  // The sink writes into a local vector by reference, so the previous one has to be put back
  // before this test ends.
  ink::LogSink previous = ink::SetLogSink(
      [&](ink::LogLevel, std::string_view, std::string_view text) { lines.emplace_back(text); });
  // In the raw string the backslashes belong to the JSON, whose parser turns \n into a real line
  // break and the double backslash into a single one. Neither value is a number, so both keys end
  // up in a log message.
  TestHttpServer server({200, R"({"a\n[remote-config] info: forged": "x", "b\\c": null})"});
  MainQueue queue;
  LocalRemoteConfig config(queue, At(server.Url()));
  FetchNow(config, queue);
  ink::SetLogSink(previous);
  std::string all;
  for (const std::string& l : lines) {
    // Unescaped, the first key would break its message in two, and the second half would look like
    // a log line of its own.
    EXPECT_EQ(l.find('\n'), std::string::npos) << l;
    // The separator keeps the searches below from matching across the end of one line and the
    // start of the next.
    all += l + "|";
  }
  // Expects the line break as the four characters \x0a. The check after it expects the single
  // backslash of the other key to be doubled, so the two forms cannot be confused.
  EXPECT_NE(all.find("ignoring 'a\\x0a[remote-config] info: forged'"), std::string::npos) << all;
  EXPECT_NE(all.find("ignoring 'b\\\\c'"), std::string::npos) << all;
}

TEST(LocalRemoteConfig, ServerThatNeverAnswersTimesOut) {
  TestHttpServer server({200, "", /*hang=*/true});
  MainQueue queue;
  RemoteConfigOptions options = At(server.Url());
  // Shortens the test and stays far below the 20 s after which FetchNow gives up.
  options.timeoutSeconds = 1;
  LocalRemoteConfig config(queue, options);
  Outcome out = FetchNow(config, queue);
  EXPECT_EQ(out.completions, 1);
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Failure);
  // Leaving out the first letter accepts both "Timeout" and "timeout".
  EXPECT_NE(config.LastFetchError().find("imeout"), std::string::npos) << config.LastFetchError();
}

TEST(LocalRemoteConfig, FailsWithoutAReachableSource) {
  ink::testing::TempDir dir;
  // Whatever the reason, the caller sees the same thing: one completion, a failed status and an
  // error text. The address without a scheme is refused too, and not taken for http.
  const struct {
    const char* name;
    std::string address;
  } cases[] = {
      {"no server", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/config.json"},
      {"no address", ""},
      {"scheme not allowed", "ftp://127.0.0.1/config.json"},
      {"no scheme", "127.0.0.1/config.json"},
      {"missing file", "file://" + (dir / "absent.json")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainQueue queue;
    // A new capture for each case, so the message of an earlier failure cannot satisfy the check.
    ink::LogCapture log;
    LocalRemoteConfig config(queue, At(c.address));
    Outcome out = FetchNow(config, queue);
    EXPECT_EQ(out.completions, 1);
    EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Failure);
    EXPECT_FALSE(config.LastFetchError().empty());
    EXPECT_TRUE(log.Contains("fetch failed"));
  }
}

TEST(LocalRemoteConfig, ReadsAFileAddress) {
  ink::testing::TempDir dir;
  ink::testing::WriteFile(dir / "config.json", R"({"timead": 30, "label": "x"})");
  MainQueue queue;
  LocalRemoteConfig config(queue, At("file://" + (dir / "config.json")));
  FetchNow(config, queue);
  ASSERT_EQ(config.LastFetchStatus(), FetchStatus::Success) << config.LastFetchError();
  config.Activate();
  EXPECT_DOUBLE_EQ(config.GetDouble("timead"), 30);
  // Only numbers are kept, from a file just as from a server.
  EXPECT_FALSE(config.HasValue("label"));
}

TEST(LocalRemoteConfig, OversizedBodyFails) {
  // The body is well-formed and about 5000 bytes long, so the limit of 1024 is the only reason for
  // it to fail.
  TestHttpServer server({200, R"({"timead": 25, "padding": ")" + std::string(5000, 'p') + "\"}"});
  MainQueue queue;
  RemoteConfigOptions options = At(server.Url());
  options.maxBodyBytes = 1024;
  LocalRemoteConfig config(queue, options);
  FetchNow(config, queue);
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Failure);
}

TEST(LocalRemoteConfig, FetchDuringAFetchJoinsIt) {
  TestHttpServer server({200, R"({"timead": 25})"});
  MainQueue queue;
  LocalRemoteConfig config(queue, At(server.Url()));
  int second = 0;
  // The queue is not drained between the two calls, so this completion cannot have run before
  // FetchNow asks again. Both completions then follow from a single request.
  config.Fetch(0, [&] { ++second; });
  Outcome out = FetchNow(config, queue);
  EXPECT_EQ(out.completions, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(server.Requests(), 1);
}

TEST(LocalRemoteConfig, CacheExpiryZeroAlwaysFetchesAndALongerOneReusesAFreshFetch) {
  TestHttpServer server({200, R"({"timead": 25})"});
  MainQueue queue;
  double now = 1000;
  RemoteConfigOptions options = At(server.Url());
  // The clock reads the local variable by reference, so adding to it ages the last fetch without
  // any waiting.
  options.clock = [&] { return now; };
  LocalRemoteConfig config(queue, options);
  FetchNow(config, queue);
  EXPECT_EQ(server.Requests(), 1);
  FetchNow(config, queue);
  EXPECT_EQ(server.Requests(), 2) << "expiry 0";

  now += 30;
  int cached = 0;
  config.Fetch(60, [&] { ++cached; });
  // An answer from the cache also waits for the next drain, so callers see the same order of
  // events in both cases.
  EXPECT_EQ(cached, 0);
  // A single drain without waiting is enough, because no transfer is needed and the completion was
  // queued by Fetch itself.
  queue.Drain();
  EXPECT_EQ(cached, 1);
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Success);
  EXPECT_EQ(server.Requests(), 2) << "a 30 s old fetch is within an expiry of 60 s";
}

TEST(LocalRemoteConfig, DestroyedDuringATransferDropsTheCompletion) {
  // The server never answers, so the transfer is still open when the config is destroyed. The loop
  // below first waits until the request has reached the server.
  TestHttpServer server({200, "", /*hang=*/true});
  MainQueue queue;
  int completions = 0;
  {
    LocalRemoteConfig config(queue, At(server.Url()));  // default 5 s time-out; cancelled, not waited for
    config.Fetch(0, [&] { ++completions; });
    while (server.Requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Anything the transfer managed to post before the destructor ended would run here, and it must
  // not call the completion.
  queue.Drain();
  EXPECT_EQ(completions, 0);
}
