/*
 * Tests how LocalRemoteSettings fills its values, either from remote_settings.json alone or from a
 * download served by a local HTTP server. An update starts at construction or through
 * requestUpdate() and completes inside a later update() call; the tests watch it through the
 * onUpdated listener, the values and the captured log. The web cases must also poll the shared
 * WebRequests, so completeUpdate drives both. A failed or malformed source still completes the
 * update but leaves earlier values in place.
 */
#include <chrono>
#include <mutex>
#include <thread>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/WebRequest.h"
#include "engine/services/LocalRemoteSettings.h"
#include "support/TestHttpServer.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

using servicestest::ServicesTest;

// With url left at its default an update reads just the stored file, so one update() call
// completes it without polling the web.
LocalRemoteSettings::Options fileOnly(bool atStart = true) {
  LocalRemoteSettings::Options o;
  o.updateAtStart = atStart;
  return o;
}

// Polls the web and the service like the frame loop until the update completes.
bool completeUpdate(LocalRemoteSettings& settings) {
  // The deadline turns a download that never finishes into a false result instead of a hung test
  // run.
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (settings.updating()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Polling comes first so that a reply delivered in this pass can be taken up by update() in
    // the same pass.
    WebRequests::shared().poll();
    settings.update();
    if (settings.updating()) std::this_thread::sleep_for(2ms);
  }
  return true;
}

using ServicesRemoteSettings = ServicesTest;

TEST_F(ServicesRemoteSettings, FileValuesAppearWithTheFirstCompletedUpdate) {
  writeData("remote_settings.json",
            R"({"greeting": "hi", "count": 5, "ratio": 0.5, "on": true, "bundle": {"ads": [1]}, "gone": null, "blank": ""})");
  LocalRemoteSettings settings(fileOnly());
  int updates = 0;
  settings.onUpdated().addPermanentListener([&] { ++updates; });

  EXPECT_FALSE(settings.isReady());
  EXPECT_EQ(settings.getString("greeting"), std::nullopt);  // the stored copy is not served before an update
  settings.update();
  EXPECT_TRUE(settings.isReady());
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(settings.lastUpdateFromServer());

  struct Case {
    const char* key;
    std::optional<std::string> value;
  };
  // Values come back as text whatever their JSON type: 5 gives "5", and the bundle object is
  // written out again without its space. A null reads like an absent key, while a blank string is
  // still a value.
  const Case cases[] = {
      {"greeting", "hi"}, {"count", "5"},    {"ratio", "0.5"},     {"on", "true"},
      {"bundle", R"({"ads":[1]})"},          {"gone", std::nullopt}, {"blank", ""}, {"absent", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(settings.getString(c.key), c.value) << c.key;

  settings.update();  // nothing requested: no update
  EXPECT_EQ(updates, 1);
  writeData("remote_settings.json", R"({"greeting": "hello again"})");
  settings.requestUpdate();
  settings.update();
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(settings.getString("greeting"), "hello again");
  // The new file has no count, so the old "5" must vanish: a completed update replaces the whole
  // set rather than merging into it.
  EXPECT_EQ(settings.getString("count"), std::nullopt);
}

TEST_F(ServicesRemoteSettings, MissingFileCompletesWithNoValues) {
  LocalRemoteSettings settings(fileOnly());
  settings.update();
  EXPECT_TRUE(settings.isReady());
  EXPECT_EQ(settings.getString("greeting"), std::nullopt);
}

TEST_F(ServicesRemoteSettings, MalformedFileKeepsThePreviousValues) {
  // The array and the bare string are valid JSON, yet still count as malformed because the top
  // level has to be an object.
  const char* malformed[] = {"{\"greeting\": ", "[\"greeting\", \"hi\"]", "\"greeting\"", ""};
  for (const char* text : malformed) {
    SCOPED_TRACE(text);
    writeData("remote_settings.json", R"({"greeting": "hi"})");
    LocalRemoteSettings settings(fileOnly());
    int updates = 0;
    settings.onUpdated().addPermanentListener([&] { ++updates; });
    settings.update();
    ASSERT_EQ(settings.getString("greeting"), "hi");

    writeData("remote_settings.json", text);
    // Capturing starts after the good load, so the single warning counted below belongs to the
    // malformed read.
    LogCapture log;
    settings.requestUpdate();
    settings.update();
    EXPECT_EQ(updates, 2);  // the update still completes
    EXPECT_EQ(settings.getString("greeting"), "hi");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("LocalRemoteSettings: remote_settings.json is malformed"));
  }
}

// A settings server on a free local port; its answer can change between requests.
class ServicesRemoteSettingsWeb : public ServicesTest {
protected:
  void SetUp() override {
    ServicesTest::SetUp();
    _http.server().Get("/settings", [this](const httplib::Request&, httplib::Response& res) {
      // The handler runs on a server thread while serve() runs on the test's, so both take the
      // lock around _status and _body.
      std::lock_guard lock(_mutex);
      res.status = _status;
      res.set_content(_body, "application/json");
    });
    ASSERT_TRUE(_http.start());
  }
  void TearDown() override {
    // WebRequests is shared between tests, so a request left over from a timed-out test must not
    // reach the next one's pendingCount().
    WebRequests::shared().abortAll();
    _http.stop();
    ServicesTest::TearDown();
  }
  // Sets status and body under one lock, so a request never sees the status of one answer with the
  // body of another.
  void serve(int status, std::string body) {
    std::lock_guard lock(_mutex);
    _status = status;
    _body = std::move(body);
  }
  LocalRemoteSettings::Options fromServer() const {
    LocalRemoteSettings::Options o;
    o.url = _http.url("/settings");
    return o;
  }

  // Declared before the members its handler uses, so it is destroyed after them; TearDown has to
  // stop it before destruction begins.
  testsupport::TestHttpServer _http;
  std::mutex _mutex;
  int _status = 200;
  std::string _body;
};

TEST_F(ServicesRemoteSettingsWeb, DownloadReplacesValuesAndTheStoredCopy) {
  const std::string body = R"({"greeting": "from the server", "level": 7})";
  serve(200, body);
  writeData("remote_settings.json", R"({"greeting": "stored"})");
  LocalRemoteSettings settings(fromServer());
  int updates = 0;
  settings.onUpdated().addPermanentListener([&] { ++updates; });
  // The download belongs to construction, so the service is already updating before the first
  // poll.
  EXPECT_TRUE(settings.updating());
  ASSERT_TRUE(completeUpdate(settings));
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(settings.lastUpdateFromServer());
  EXPECT_EQ(settings.getString("greeting"), "from the server");
  EXPECT_EQ(settings.getString("level"), "7");
  // The stored copy is the body as received, spaces included, not a rewritten form of the parsed
  // values.
  EXPECT_EQ(readData("remote_settings.json"), body);
}

TEST_F(ServicesRemoteSettingsWeb, FailedDownloadsKeepThePreviousValues) {
  struct Case {
    int status;
    std::string body;
    const char* logPart;
  };
  // The 500 row carries well-formed settings on purpose: the status alone must rule them out.
  const Case cases[] = {
      {200, "{\"greeting\": \"cut off", "sent malformed settings"},
      {200, "[1, 2, 3]", "sent malformed settings"},
      {404, "no such page", "failed (HTTP 404)"},
      {500, R"({"greeting": "error page"})", "failed (HTTP 500)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    serve(200, R"({"greeting": "good"})");
    LocalRemoteSettings settings(fromServer());
    int updates = 0;
    settings.onUpdated().addPermanentListener([&] { ++updates; });
    ASSERT_TRUE(completeUpdate(settings));
    ASSERT_EQ(settings.getString("greeting"), "good");

    // The answer has to change before requestUpdate(), or the second download could still receive
    // the good one.
    serve(c.status, c.body);
    LogCapture log;
    settings.requestUpdate();
    ASSERT_TRUE(completeUpdate(settings));
    EXPECT_EQ(updates, 2);
    // The flag describes the latest update, so it drops to false although the values kept came
    // from the server.
    EXPECT_FALSE(settings.lastUpdateFromServer());
    EXPECT_EQ(settings.getString("greeting"), "good");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(c.logPart)) << (log.lines().empty() ? "" : log.lines().front().text);
    EXPECT_EQ(readData("remote_settings.json"), R"({"greeting": "good"})");  // the good copy stays
  }
}

TEST_F(ServicesRemoteSettingsWeb, FirstFailedDownloadFallsBackOnTheStoredCopy) {
  // No values are in memory yet, so the failed download falls back on the file.
  serve(503, "busy");
  writeData("remote_settings.json", R"({"greeting": "stored"})");
  LocalRemoteSettings settings(fromServer());
  ASSERT_TRUE(completeUpdate(settings));
  EXPECT_TRUE(settings.isReady());
  EXPECT_EQ(settings.getString("greeting"), "stored");
}

TEST_F(ServicesRemoteSettingsWeb, OneDownloadAtATime) {
  serve(200, R"({"greeting": "once"})");
  LocalRemoteSettings settings(fromServer());
  int updates = 0;
  settings.onUpdated().addPermanentListener([&] { ++updates; });
  // Construction started the first download, so with these two calls three requests share one
  // transfer and one notification.
  settings.requestUpdate();  // joins the running download
  settings.requestUpdate();
  EXPECT_EQ(WebRequests::shared().pendingCount(), 1);
  ASSERT_TRUE(completeUpdate(settings));
  EXPECT_EQ(updates, 1);
}

}  // namespace
