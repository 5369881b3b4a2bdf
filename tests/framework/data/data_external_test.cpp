// External documents of data components: the decision table for web, cloud and remote
// settings, and the network connection a web load holds.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "DataFixture.h"
#include "LocalWebServer.h"
#include "engine/platform/WebRequest.h"
#include "engine/services/LocalCloudSave.h"
#include "engine/services/RemoteSettingsService.h"
#include "engine/services/Services.h"
#include "framework/data/JSONComponent.h"
#include "framework/data/JSONIO.h"
#include "ui/NetworkConnections.h"

using namespace engine;
using namespace datatest;
using External = JSONComponent::ExternalStorageType;
using Preference = JSONComponent::StoragePreferenceType;
using Result = JSONComponent::ExternalStorageActionResult;

namespace {

// Answers from a map the test fills, and reports a key it lacks as no value. It is ready at all
// times, so no test has to wait for an update.
class FakeRemoteSettings : public RemoteSettingsService {
public:
  // The transparent comparison lets find take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> values;
  std::optional<std::string> getString(std::string_view key) const override {
    auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool isReady() const override { return true; }
  void requestUpdate() override {}
};

class DataExternalTest : public DataTest {
protected:
  // The services go in after the base set-up, which would otherwise replace them with an empty
  // set. The web requests become a module of the engine, so the base must have created it first.
  void SetUp() override {
    DataTest::SetUp();
    ServiceSet set;
    set.remoteSettings = &remote;
    set.cloudSave = &cloud;
    Services::install(set);
    engine_->addModule(&WebRequests::shared());
  }
  void TearDown() override {
    // The request object is shared between tests, so open requests are aborted and the module is
    // taken out while the engine still exists; the base tear-down destroys it.
    WebRequests::shared().abortAll();
    engine_->removeModule(&WebRequests::shared());
    DataTest::TearDown();
  }
  // Runs frames until the condition holds, for at most a few seconds of real time.
  bool runUntil(const std::function<bool()>& done) {
    // 2500 rounds of 2 ms make at least five seconds before giving up. The condition is evaluated
    // once more for the result, so it must not have side effects.
    for (int i = 0; i < 2500 && !done(); ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  // The service set holds plain pointers to these members. They outlive its use, because the base
  // tear-down installs an empty set before the fixture is destroyed.
  FakeRemoteSettings remote;
  LocalCloudSave cloud{LocalCloudSave::Options{}};
  LocalWebServer server{{{"/doc", R"({"v": "external"})"}, {"/empty", ""}}};
};

// Runs four cases for each of three places, twelve loads in all, each with a storage name of its
// own. The event reports whether a document was found, not whether it was taken, so "local over
// external" still ends in SUCCESS.
TEST_F(DataExternalTest, EveryPlaceFollowsTheDecisionTable) {
  struct Case {
    const char* label;
    bool available;
    Preference preference;
    bool forced;
    bool replaced;  // for cloud and remote settings; a web result never forces
    Result event;
  };
  const Case cases[] = {
      {"external over local", true, Preference::EXTERNAL_OVER_LOCAL, false, true, Result::SUCCESS},
      {"local over external, forced", true, Preference::LOCAL_OVER_EXTERNAL, true, true, Result::SUCCESS},
      {"local over external", true, Preference::LOCAL_OVER_EXTERNAL, false, false, Result::SUCCESS},
      {"nothing there", false, Preference::EXTERNAL_OVER_LOCAL, true, false, Result::NOT_AVAILABLE},
  };
  const External places[] = {External::REMOTE_SETTINGS, External::CLOUD, External::WEB};
  int n = 0;
  for (External place : places) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "place " << int(place) << ": " << c.label);
      std::string storage = "Ext" + std::to_string(n++);
      std::string key = storage + "_remote";
      remote.values.erase(key);
      if (c.available) {
        remote.values[key] = R"({"v": "external"})";
        cloud.write(key, R"({"v": "external"})", nullptr);
      }
      // The local document differs from the external one in its value, which shows afterwards
      // which of them won.
      JSONIO::writeToPrefs(*JSONNode::parse(R"({"v": "local"})"), storage, false);
      std::vector<Result> events;
      auto* comp = make<JSONComponent>(storage, [&](JSONComponent& j) {
        j.storageName = storage;
        j.readOnAwake = true;
        j.externalStorageType = place;
        j.externalStorageName = place == External::WEB ? server.url(c.available ? "/doc" : "/missing") : key;
        j.storagePreference = c.preference;
      });
      // Attached after creation but before the explicit load below, so no event can be missed.
      comp->loadedFromExternalStorageCallback.addPermanentListener([&](JSONComponent* from, Result r) {
        EXPECT_EQ(from, comp);
        events.push_back(r);
      });
      comp->loadFromExternalStorage(c.forced);
      // Only the web answer needs frames to arrive; the other two places must have called back
      // before the load returned.
      if (place == External::WEB) {
        ASSERT_TRUE(runUntil([&] { return !events.empty(); }));
      }
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0], c.event);
      // With a forced load and local preferred, cloud and remote settings replace the document,
      // while a web load leaves "local" in place.
      bool replaced = c.replaced && !(place == External::WEB && c.preference == Preference::LOCAL_OVER_EXTERNAL);
      const char* expected = replaced ? "external" : "local";
      EXPECT_EQ(comp->json.get("v").stringValue(), expected);
      // A taken document is written at once, without waiting for a frame.
      EXPECT_EQ(JSONIO::readFromPrefs(storage, false, true, false)->get("v").stringValue(), expected);
      EXPECT_FALSE(comp->changed);
    }
  }
}

// The server answers this path with an empty body instead of a 404, and the component must treat
// both alike.
TEST_F(DataExternalTest, AnEmptyWebAnswerIsNotAvailable) {
  std::vector<Result> events;
  auto* comp = make<JSONComponent>("EmptyWeb", [&](JSONComponent& j) {
    j.storageName = "EmptyWeb";
    j.readOnAwake = true;
    j.externalStorageType = External::WEB;
    j.externalStorageName = server.url("/empty");
    j.requireFile = true;
  });
  comp->loadedFromExternalStorageCallback.addPermanentListener([&](JSONComponent*, Result r) { events.push_back(r); });
  LogCapture log;
  comp->loadFromExternalStorage(true);
  ASSERT_TRUE(runUntil([&] { return !events.empty(); }));
  // Extra frames give a wrong second event the chance to show up.
  frames(3);
  EXPECT_EQ(events, std::vector<Result>{Result::NOT_AVAILABLE});
  EXPECT_TRUE(log.contains("Error loading JSON from Web: " + server.url("/empty")));
}

// The counter must go from one to zero, and the dialog must follow it, even though the load fails.
TEST_F(DataExternalTest, AFailedWebLoadClosesTheOneBlockingConnectionItOpened) {
  GameObject* dialog = GameObject::create("Waiting");
  // Shown at once and hidden at once: the count is what this test follows.
  auto* network = make<NetworkConnections>("Network", [&](NetworkConnections& n) {
    n.dialogRoot = dialog;
    n.waitBeforeShow = 0;
    n.minimumShowTime = 0;
  });
  EXPECT_FALSE(dialog->activeSelf());
  std::vector<Result> events;
  auto* comp = make<JSONComponent>("Blocking", [&](JSONComponent& j) {
    j.storageName = "Blocking";
    j.externalStorageType = External::WEB;
    j.externalStorageName = server.url("/missing");
    j.blockingExternalLoad = true;
    // The load starts inside make, so the network component has to exist already. The listener
    // added afterwards is still in time, as the web answer comes only with later frames.
    j.loadFromExternalOnAwake = true;
  });
  comp->loadedFromExternalStorageCallback.addPermanentListener([&](JSONComponent*, Result r) { events.push_back(r); });
  EXPECT_EQ(network->blockingConnectionAmount, 1);
  EXPECT_TRUE(dialog->activeSelf());
  ASSERT_TRUE(runUntil([&] { return !events.empty(); }));
  frames(3);
  EXPECT_EQ(events, std::vector<Result>{Result::NOT_AVAILABLE});
  EXPECT_EQ(network->blockingConnectionAmount, 0);
  EXPECT_FALSE(dialog->activeSelf());
}

// Writes a secure document to the cloud, then looks at the raw text and at the deciphered one. No
// external name is given, so it is stored under "Saved_CLOUD".
TEST_F(DataExternalTest, CloudWritesAreEncipheredWhenSecure) {
  auto* comp = make<JSONComponent>("Saved", [](JSONComponent& j) {
    j.storageName = "Saved";
    j.readOnAwake = true;
    j.secure = true;
    j.allowUnsecureRead = false;
    j.externalStorageType = External::CLOUD;
  });
  comp->json.set("coins", JSONNode(12));
  comp->writeToExternalStorage();
  std::optional<std::string> text;
  cloud.read("Saved_CLOUD", [&](std::optional<std::string> t) { text = std::move(t); });
  ASSERT_TRUE(text.has_value());
  // Not even the field name may be readable in the stored text.
  EXPECT_EQ(text->find("coins"), std::string::npos);
  auto back = JSONIO::readFromCloud("Saved_CLOUD", true, false, true);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->get("coins").intValue(), 12);
}

}  // namespace
