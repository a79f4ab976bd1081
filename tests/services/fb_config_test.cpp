// Remote configuration start-up: the value delivered on fbConfigDone for every outcome of the
// fetch (scripted, and against a real HTTP server on 127.0.0.1), the event's rules, and where
// the address comes from.
#include "services/fb_config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "platform/services/local_remote_config.h"
#include "platform/services/remote_config_address.h"
#include "services_test_support.h"
#include "support/http_test_server.h"

using namespace ink;
using namespace ink::testing;

namespace {

// Listens on fbConfigDone for the length of a test.
struct Listener {
  // Declared before `token`, because members are initialised in order and the subscribed callback
  // appends to this vector. The callback holds `this`, so a Listener has to stay where it was
  // created.
  std::vector<float> got;
  Event<float>::Token token = FBConfig::fbConfigDone.Subscribe([this](float v) { got.push_back(v); });
  // The event is static and outlives the test. A subscription left behind would call into a
  // destroyed Listener on a raise in a later test.
  ~Listener() { FBConfig::fbConfigDone.Unsubscribe(token); }
};

// One row of the table: what the scripted service answers, and the value subscribers must then
// receive. An `expect` of 40 where the script holds something else, or no "timead" at all, marks
// the fallback.
struct ScriptedCase {
  const char* name;
  FetchStatus outcome;
  std::map<std::string, double, std::less<>> values;
  float expect;
};

class ScriptedFetch : public ::testing::TestWithParam<ScriptedCase> {};

TEST_P(ScriptedFetch, SubscribersReceiveOneValueOnTheNextFrame) {
  const ScriptedCase& c = GetParam();
  ServicesWorld w;
  w.fakes.remoteConfig.ScriptFetch(c.outcome, c.values);
  // Subscribed before the component exists, since a value raised earlier is not repeated for
  // latecomers.
  Listener listener;
  w.Add<FBConfig>("FBConfig");

  w.Frame();  // first frame: the fetch starts; its completion is handed to the main thread
  // Comparing the whole vector checks the number of calls and the argument at once: exactly one
  // fetch, with 0.0.
  EXPECT_EQ(w.fakes.remoteConfig.fetchCalls, std::vector<double>{0.0}) << "cache expiry zero";
  // Frame() drains the main-thread queue before it runs the scene. A completion posted while the
  // scene runs therefore waits for the next frame's drain.
  EXPECT_TRUE(listener.got.empty());
  // A whole second, about 60 frames, leaves room for an unwanted second value or fetch to show up
  // in the counts below.
  w.Run(1);
  ASSERT_EQ(listener.got.size(), 1u);
  EXPECT_FLOAT_EQ(listener.got[0], c.expect);
  // Activation belongs to a successful fetch only; after a failure the fallback is delivered
  // without it.
  EXPECT_EQ(w.fakes.remoteConfig.activateCalls, c.outcome == FetchStatus::Success ? 1 : 0);
  EXPECT_EQ(w.fakes.remoteConfig.fetchCalls.size(), 1u) << "no retry, no refresh";
}

// The rows pin the accepted range with both ends included: 0 and 3600 pass through, while -1 and
// 3600.5 turn into 40. A missing key and a failed fetch give 40 as well, even when the failed
// fetch carries a usable 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedFetch,
    ::testing::Values(ScriptedCase{"RemoteValue", FetchStatus::Success, {{"timead", 25}}, 25},
                      ScriptedCase{
                          "FractionNarrowedToFloat", FetchStatus::Success, {{"timead", 12.5}}, 12.5f},
                      ScriptedCase{"ZeroAccepted", FetchStatus::Success, {{"timead", 0}}, 0},
                      ScriptedCase{"AnHourAccepted", FetchStatus::Success, {{"timead", 3600}}, 3600},
                      ScriptedCase{"MissingKey", FetchStatus::Success, {{"other", 5}}, 40},
                      ScriptedCase{"Negative", FetchStatus::Success, {{"timead", -1}}, 40},
                      ScriptedCase{"BeyondAnHour", FetchStatus::Success, {{"timead", 3600.5}}, 40},
                      ScriptedCase{"FetchFailed", FetchStatus::Failure, {{"timead", 25}}, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FBConfig, ValueReadFromTheActiveSetWhenActivationLags) {
  ServicesWorld w;
  w.fakes.remoteConfig.SetActive("timead", 15);  // activated by an earlier run
  // The fetched 25 never reaches the active set. Receiving 15 thus proves that the value is read
  // from the active set and not from the fetch result.
  w.fakes.remoteConfig.activateApplies = false;
  w.fakes.remoteConfig.ScriptFetch(FetchStatus::Success, {{"timead", 25}});
  Listener listener;
  w.Add<FBConfig>("FBConfig");
  w.Run(0.5);
  EXPECT_EQ(listener.got, std::vector<float>{15});
}

TEST(FBConfig, WithoutSubscribersTheValueIsLost) {
  ServicesWorld w;
  w.fakes.remoteConfig.ScriptFetch(FetchStatus::Success, {{"timead", 25}});
  LogCapture log;
  w.Add<FBConfig>("FBConfig");
  w.Run(0.5);
  // Shows that the fetch was already over when `late` subscribes. Without this check an empty
  // `late.got` could just mean that nothing had happened yet.
  ASSERT_TRUE(log.Contains("remote settings fetch finished"));
  Listener late;
  w.Run(2);
  EXPECT_TRUE(late.got.empty());
}

TEST(FBConfig, WithoutARemoteConfigServiceTheFallbackArrives) {
  ServicesWorld w;
  // Cleared before FBConfig is added, so the component finds no service from its first frame on.
  w.scene.GetSystem<GameServices>()->hub.remoteConfig = nullptr;
  Listener listener;
  w.Add<FBConfig>("FBConfig");
  w.Run(0.5);
  EXPECT_EQ(listener.got, std::vector<float>{40});
}

TEST(FBConfig, EventCallsSubscribersInOrderAndHonoursChangesDuringARaise) {
  Event<float> event;
  std::vector<std::string> calls;
  // Declared ahead of the first callback, which captures it by reference and reads the token at
  // raise time, when the third subscription has set it.
  Event<float>::Token third = 0;
  event.Subscribe([&](float v) {
    calls.push_back("first " + std::to_string(int(v)));
    event.Unsubscribe(third);                                  // not called in this raise
    event.Subscribe([&](float) { calls.push_back("late"); });  // only from the next raise
  });
  Event<float>::Token second = event.Subscribe([&](float) { calls.push_back("second"); });
  third = event.Subscribe([&](float) { calls.push_back("third"); });
  event.Raise(7);
  // The third subscriber is removed before its turn comes, and the one added during the raise has
  // to wait, which leaves two calls.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "second"}));
  event.Unsubscribe(second);
  calls.clear();
  event.Raise(8);
  // "late" appears once although the first callback adds another copy in this raise too: only the
  // copy added during the raise of 7 is due. The first callback also unsubscribes `third` a second
  // time here, which must have no effect.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 8", "late"}));
  // A null callback is refused with token 0.
  EXPECT_EQ(event.Subscribe(nullptr), 0u);
}

// Against the real service over libcurl. The fetch runs on a worker thread, so the frames wait
// for its completion to be posted (wall time, bounded) before they go on.
struct HttpCase {
  const char* name;
  int status;
  std::string body;
  bool hang;
  float expect;
};

// Runs FBConfig against a LocalRemoteConfig for `address` and returns every value that arrived. An
// empty result means that nothing came within the 15 seconds, so the callers' comparison with a
// one-element vector also catches a lost completion.
std::vector<float> FetchThroughTheRealService(const std::string& address, double timeoutSeconds) {
  ServicesWorld w;
  RemoteConfigOptions options;
  options.address = address;
  options.timeoutSeconds = timeoutSeconds;
  LocalRemoteConfig config(w.fakes.mainQueue, options);
  // The hub holds a plain pointer to a local object, so the service has to be in place before
  // FBConfig is added and stay alive until the scene is cleared.
  w.scene.GetSystem<GameServices>()->hub.remoteConfig = &config;
  Listener listener;
  w.Add<FBConfig>("FBConfig");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (listener.got.empty() && std::chrono::steady_clock::now() < deadline) {
    // Waits at most 20 ms for the worker's post, then runs a frame whether or not one came.
    // Frame() drains the queue, which is where the value reaches the listener.
    w.fakes.mainQueue.WaitForPost(std::chrono::milliseconds(20));
    w.Frame();
  }
  w.Run(0.5);  // nothing else arrives
  // `config` was declared after `w` and is destroyed before it. Leaving the clearing to the
  // destructor of `w` would keep components alive after their service is gone.
  w.scene.Clear();
  return listener.got;
}

class HttpFetch : public ::testing::TestWithParam<HttpCase> {};

TEST_P(HttpFetch, DeliversTheRemoteValueOrTheFallback) {
  const HttpCase& c = GetParam();
  HttpTestServer server({c.status, c.body, c.hang});
  // The hanging server gets a short time-out so that the case ends quickly. Both values lie well
  // under the 15 seconds the helper waits.
  auto got = FetchThroughTheRealService(server.Url(), c.hang ? 0.3 : 5.0);
  // One request even after a 500 or a time-out: a failed fetch is not repeated.
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_EQ(got, std::vector<float>{c.expect});
}

// Status 200 alone is not enough: the body must be a JSON object with a numeric "timead" in range.
// 1e300 is a valid JSON number but lies far beyond 3600, and the 500 reply is ignored although its
// body holds a good 25.
INSTANTIATE_TEST_SUITE_P(Cases, HttpFetch,
                         ::testing::Values(HttpCase{"Value25", 200, R"({"timead": 25, "other": 1})", false,
                                                    25},
                                           HttpCase{"MissingKey", 200, R"({"other": 25})", false, 40},
                                           HttpCase{"GarbageBody", 200, "<html>oops</html>", false, 40},
                                           HttpCase{"NotAnObject", 200, "[25]", false, 40},
                                           HttpCase{"ValueAsText", 200, R"({"timead": "25"})", false, 40},
                                           HttpCase{"HugeValue", 200, R"({"timead": 1e300})", false, 40},
                                           HttpCase{"ServerError", 500, R"({"timead": 25})", false, 40},
                                           HttpCase{"TimeOut", 200, "", true, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FBConfigHttp, NoServerAndNoAddressGiveTheFallback) {
  // Three ways to have no usable source: a port that refuses the connection, an empty address and
  // an ftp scheme. Each must still deliver 40 exactly once.
  EXPECT_EQ(FetchThroughTheRealService(
                "http://127.0.0.1:" + std::to_string(HttpTestServer::ClosedPort()) + "/c", 5),
            std::vector<float>{40});
  EXPECT_EQ(FetchThroughTheRealService("", 5), std::vector<float>{40});
  EXPECT_EQ(FetchThroughTheRealService("ftp://127.0.0.1/c.json", 5), std::vector<float>{40});
}

TEST(RemoteConfigAddress, CommandLineWinsOverTheProjectFile) {
  TempDir dir;
  const std::string project = dir / "project.json";
  WriteFile(project,
            R"({"layers": ["Default"], "remoteConfigUrl": "https://config.example/inkshield.json"})");
  // An empty first argument stands for no address on the command line, so the project file
  // decides.
  EXPECT_EQ(RemoteConfigAddress("", project), "https://config.example/inkshield.json");
  EXPECT_EQ(RemoteConfigAddress("http://127.0.0.1:8080/c.json", project), "http://127.0.0.1:8080/c.json");
}

TEST(RemoteConfigAddress, BadProjectFilesGiveNoAddressWithAClearLine) {
  TempDir dir;
  // A null `logged` means that the log must stay empty: a project file without the key is valid,
  // while the other three cases each have to name their reason.
  const struct {
    const char* name;
    const char* text;  // nullptr: no file
    const char* logged;
  } cases[] = {
      {"no file", nullptr, "no project file"},
      {"broken JSON", "{\"remoteConfigUrl\": ", "not a JSON object"},
      {"not a string", R"({"remoteConfigUrl": 42})", "must be a string"},
      {"no key", R"({"layers": []})", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string project = dir / (std::string(c.name) + ".json");
    if (c.text) WriteFile(project, c.text);
    // Created anew for each case, so lines logged for one file cannot satisfy or spoil the check
    // of the next.
    LogCapture log;
    EXPECT_EQ(RemoteConfigAddress("", project), "");
    if (c.logged)
      EXPECT_TRUE(log.Contains(c.logged));
    else
      EXPECT_TRUE(log.lines().empty());
  }
}

TEST(RemoteConfigAddress, TheGamesProjectFileReadsWithoutComplaint) {
  LogCapture log;
  // The result is ignored on purpose: the project may or may not set an address, and only lines of
  // level Warning or above fail the test.
  RemoteConfigAddress("", DefaultProjectFile());
  for (const auto& line : log.lines()) EXPECT_LT(line.level, LogLevel::Warning) << line.text;
}

TEST(RemoteConfigAddress, FileAddressFromTheProjectFileReachesFBConfig) {
  TempDir dir;
  WriteFile(dir / "remote.json", R"({"timead": 12})");
  WriteFile(dir / "project.json", R"({"remoteConfigUrl": "file://)" + (dir / "remote.json") + R"("})");
  EXPECT_EQ(FetchThroughTheRealService(RemoteConfigAddress("", dir / "project.json"), 5),
            std::vector<float>{12});
}

}  // namespace
