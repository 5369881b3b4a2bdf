// The remote-settings manager over the engine's local backend, whose settings come from a
// server on a local port: lookups wait for the first completed update (also when a stored copy
// of older settings is on disk), every completed update raises the manager's event list, a
// failed download still completes one, and the manager asks for an update at start only when
// told to.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/WebRequest.h"
#include "engine/services/LocalRemoteSettings.h"
#include "engine/services/Services.h"
#include "services/RemoteSettingsManager.h"
#include "support/TestHttpServer.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Runs RemoteSettingsManager on a real LocalRemoteSettings backend that downloads from an HTTP
// server inside the test process. A test lays down the stored copy and the server's answer first,
// then installs the backend, places the manager and pumps frames until the pending update
// completes. The request handler runs outside the test's thread, so the answer is guarded by a
// mutex and the request count is atomic.
class RemoteSettingsManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-remote-manager-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // The root is the same subfolder that storeCopy writes to, which is how a test plants older
    // settings for the backend.
    ASSERT_TRUE(DataFolder::setRoot((dir / "data").string()));
    http.server().Get("/settings", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      // Status and body are read under one lock, so a request never gets the code of one serve()
      // call with the text of another.
      std::lock_guard lock(mutex);
      res.status = status;
      res.set_content(body, "application/json");
    });
    ASSERT_TRUE(http.start());
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("RemoteSettings");
  }
  void TearDown() override {
    // Users go before what they use: the engine while the backend still lives, then the installed
    // pointer, then requests in flight, and after those the backend and the server.
    engine_.reset();
    Services::install({});
    WebRequests::shared().abortAll();
    settings.reset();
    http.stop();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void serve(int code, std::string text) {
    std::lock_guard lock(mutex);
    status = code;
    body = std::move(text);
  }
  void storeCopy(const std::string& text) {
    std::filesystem::create_directories(dir / "data");
    // The stream is a temporary, so the file is flushed and closed when this statement ends and is
    // complete before a backend is built.
    std::ofstream(dir / "data" / "remote_settings.json", std::ios::binary) << text;
  }
  // The backend on the server, installed as the platform's service.
  void installService(bool updateAtStart) {
    LocalRemoteSettings::Options o;
    o.url = http.url("/settings");
    o.updateAtStart = updateAtStart;
    // A second call deletes the previous backend here, so the manager that used it has to be gone
    // by then, as in the last test's loop.
    settings = std::make_unique<LocalRemoteSettings>(o);
    ServiceSet set;
    set.remoteSettings = settings.get();
    Services::install(set);
  }
  // The manager placed in the scene and started, counting its event list's raises.
  RemoteSettingsManager* place(bool refreshOnAwake) {
    auto* m = GameObject::create("RemoteSettings")->addComponent<RemoteSettingsManager>();
    // Flag and listener are both set before the step, so the manager starts with them and its
    // first raise is counted.
    m->refreshOnAwakeIfNotUpdated = refreshOnAwake;
    m->actionsAfterRemoteSettingsRefresh.addPermanentListener([this] { ++refreshes; });
    engine_->step();
    return m;
  }
  // Frames, with the web polled as the frame loop polls it, until the pending update completes.
  bool completeUpdate() {
    // The limit turns a hung download into a failed test. With no update pending the loop is
    // skipped and the result is true at once, so true does not prove that a request was made.
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (settings->updating()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      WebRequests::shared().poll();
      settings->update();
      engine_->step();
      // Checked again so that the wait is skipped once the update is done; while it is pending,
      // the pause keeps the loop from spinning.
      if (settings->updating()) std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  std::filesystem::path dir;
  testsupport::TestHttpServer http;
  std::mutex mutex;
  int status = 200;
  std::string body;
  std::atomic<int> requests = 0;
  std::unique_ptr<LocalRemoteSettings> settings;
  std::unique_ptr<Engine> engine_;
  int refreshes = 0;
};

TEST_F(RemoteSettingsManagerTest, LookupsAnswerFromTheFirstCompletedUpdateOn) {
  // "greeting" is in both copies and tells which one answers; "old" is in the stored one alone and
  // shows that a download replaces the stored settings instead of merging with them.
  storeCopy(R"({"greeting": "stored", "old": "only stored"})");
  serve(200, R"({"greeting": "fresh", "count": 3, "blank": ""})");
  installService(true);
  RemoteSettingsManager* manager = place(false);
  EXPECT_FALSE(manager->updated);
  EXPECT_EQ(RemoteSettingsManager::getRemoteStringValue("greeting"), std::nullopt) << "not the stored copy";
  EXPECT_EQ(RemoteSettingsManager::getRemoteStringValue("old"), std::nullopt);

  ASSERT_TRUE(completeUpdate());
  EXPECT_TRUE(manager->updated);
  EXPECT_EQ(refreshes, 1);
  struct Case {
    const char* key;
    std::optional<std::string> value;
  };
  // The number 3 comes back as the text "3", and a blank value counts as no value, just like an
  // absent key.
  for (const Case& c : {Case{"greeting", "fresh"}, Case{"count", "3"}, Case{"blank", std::nullopt},
                        Case{"old", std::nullopt}, Case{"absent", std::nullopt}})
    EXPECT_EQ(RemoteSettingsManager::getRemoteStringValue(c.key), c.value) << c.key;

  // Every later update raises the list again.
  serve(200, R"({"greeting": "again"})");
  manager->refresh();
  ASSERT_TRUE(completeUpdate());
  EXPECT_EQ(refreshes, 2);
  EXPECT_EQ(RemoteSettingsManager::getRemoteStringValue("greeting"), "again");
}

TEST_F(RemoteSettingsManagerTest, AFailedDownloadStillCompletesAnUpdateOnTheStoredCopy) {
  storeCopy(R"({"greeting": "stored"})");
  // The body is not JSON either, so the stored greeting can survive only if the failed answer is
  // left aside.
  serve(503, "busy");
  installService(true);
  RemoteSettingsManager* manager = place(false);
  ASSERT_TRUE(completeUpdate());
  EXPECT_TRUE(manager->updated) << "updated whatever the server answered";
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(RemoteSettingsManager::getRemoteStringValue("greeting"), "stored");
}

TEST_F(RemoteSettingsManagerTest, EachUpdateTellsWhereItsValuesCameFromAndWhetherTheyChanged) {
  storeCopy(R"({"greeting": "stored"})");
  serve(200, R"({"greeting": "fresh"})");
  installService(true);
  int changes = 0;
  // Added before the first completeUpdate(), so the first change is counted. This follows changed
  // values, while refreshes follows completed updates.
  Subscription counting = settings->onSettingsChanged().addListener([&] { ++changes; });
  RemoteSettingsManager* manager = place(false);
  struct Step {
    int status;
    const char* body;
    RemoteSettingsService::UpdateResult result;
  };
  // The expected results read: from the server, changed, response code. An unreadable body still
  // reports 200, so the code alone does not tell that new values arrived.
  const Step steps[] = {
      {200, R"({"greeting": "fresh"})", {true, true, 200}},   // the stored copy was the old value
      {200, R"({"greeting": "fresh"})", {true, false, 200}},  // the same again
      {503, "busy", {false, false, 503}},
      {200, "not json", {false, false, 200}},
      {200, R"({"greeting": "new"})", {true, true, 200}},
  };
  int expectedChanges = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.body);
    // The first step is the update that installService(true) has already begun, with the same
    // answer served above; a refresh here would ask for another one. Comparing addresses works
    // because step is a reference into the array.
    if (&step != steps) {
      serve(step.status, step.body);
      manager->refresh();
    }
    ASSERT_TRUE(completeUpdate());
    const RemoteSettingsService::UpdateResult& r = settings->lastUpdate();
    EXPECT_EQ(r.fromServer, step.result.fromServer);
    EXPECT_EQ(r.changed, step.result.changed);
    EXPECT_EQ(r.serverResponse, step.result.serverResponse);
    // The running total goes 1, 1, 1, 1, 2 over the five steps, against five raises of the
    // manager's list.
    expectedChanges += step.result.changed ? 1 : 0;
    EXPECT_EQ(changes, expectedChanges);
  }
  EXPECT_EQ(refreshes, 5) << "every completed update raises the list";
}

TEST_F(RemoteSettingsManagerTest, AsksForAnUpdateAtStartOnlyWhenToldTo) {
  serve(200, R"({"greeting": "hi"})");
  for (bool refreshOnAwake : {false, true}) {
    SCOPED_TRACE(refreshOnAwake);
    // Both rounds share one fixture, so the counters start over in each.
    requests = 0;
    refreshes = 0;
    installService(false);
    RemoteSettingsManager* manager = place(refreshOnAwake);
    ASSERT_TRUE(completeUpdate());
    EXPECT_EQ(requests, refreshOnAwake ? 1 : 0);
    EXPECT_EQ(manager->updated, refreshOnAwake);
    EXPECT_EQ(RemoteSettingsManager::getRemoteStringValue("greeting"),
              refreshOnAwake ? std::optional<std::string>("hi") : std::nullopt);

    // Once updated, only a forced refresh asks again.
    manager->refreshIfNotUpdated();
    ASSERT_TRUE(completeUpdate());
    // The round without a refresh at start goes from 0 to 1 here, while the other already stood at
    // 1 and must not ask again. From this point both expect the same numbers.
    EXPECT_EQ(requests, 1);
    manager->refreshIfNotUpdated();
    ASSERT_TRUE(completeUpdate());
    EXPECT_EQ(requests, 1);
    manager->refresh();
    ASSERT_TRUE(completeUpdate());
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(refreshes, 2);
    // The manager is removed, with a frame to carry it out, before the next round replaces the
    // backend and places a new manager.
    Object::destroy(manager->gameObject());
    engine_->step();
  }
}

}  // namespace
