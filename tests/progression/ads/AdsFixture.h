/*
 * Puts recording fakes behind the ad service, the analytics service and the play statistics, then
 * builds the scene objects the ad managers depend on. What a manager asks of the network lands in
 * the lists of the fake, where a test reads it. The test replies through fromNetwork, which calls
 * the registered listener off the main thread; work posted from there waits in the shared queue
 * until frames runs it, so the effects of a reply are checked after a frame. Derived fixtures run
 * this set-up first and then add their own managers.
 */
#pragma once
// A scene with the ad managers over a stand-in ad network whose answers the test sends from a
// thread of their own, as a real network's arrive, and play statistics the test sets.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "contracts/PlayStatistics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainLoopQueue.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Services.h"
#include "framework/data/PrefsBundle.h"
#include "progression/ads/AdPlacementIdMappings.h"
#include "services/Analytics.h"
#include "services/InterstitialAds.h"
#include "ui/NetworkConnections.h"
#include "support/MakeComponent.h"
#include "support/MovedClock.h"
#include "support/ScopedContract.h"

namespace adstest {

// Keeps availability in the test's hands: a request is recorded but loads nothing, and a show is
// recorded but calls no listener. An ad counts as loaded once the test has put its format and unit
// id into the loaded set.
class FakeAds : public engine::AdService {
public:
  std::optional<engine::AdError> configure(std::string_view) override { return std::nullopt; }
  void setAutomaticRequests(bool) override {}
  void setLogging(bool) override {}
  std::optional<engine::AdError> start() override { return std::nullopt; }
  bool started() const override { return true; }
  void setUserId(std::string_view) override {}
  void setGdprConsent(bool) override {}
  void setUsPrivacyString(std::string_view) override {}
  void showTestSuite() override {}
  // The format's integer value is the index, so it has to stay within the three slots of the
  // array.
  void setListener(engine::AdFormat format, engine::AdListener* l) override { listeners[int(format)] = l; }
  bool isAvailable(engine::AdFormat format, std::string_view id) const override {
    return loaded.count({int(format), std::string(id)}) > 0;
  }
  void request(engine::AdFormat format, std::string_view id) override { requests.push_back({int(format), std::string(id)}); }
  void show(engine::AdFormat format, std::string_view id) override {
    shows.push_back({int(format), std::string(id)});
    // A full-screen ad is used up by its showing, so another one needs a fresh entry in the loaded
    // set. A banner stays loaded, which lets it be hidden and shown again without a new request.
    if (format != engine::AdFormat::Banner) loaded.erase({int(format), std::string(id)});
    else bannerUp = true;
  }
  void hideBanner() override { bannerUp = false; }
  void setOfferWallListener(engine::OfferWallListener* l) override { wallListener = l; }
  bool showOfferWall(std::string_view id) override {
    walls.emplace_back(id);
    return true;
  }

  // Answers from the network's own thread, as a real network calls back.
  template <class Call>
  void fromNetwork(engine::AdFormat format, Call call) {
    engine::AdListener* l = listeners[int(format)];
    ASSERT_NE(l, nullptr);
    // Joining makes the callback finish before the test goes on, so there is no race on the test's
    // data. What the callback posted to the main loop is still waiting at that point.
    std::thread([l, call] { call(*l); }).join();
  }

  engine::AdListener* listeners[3] = {nullptr, nullptr, nullptr};
  engine::OfferWallListener* wallListener = nullptr;
  std::set<std::pair<int, std::string>> loaded;
  std::vector<std::pair<int, std::string>> requests, shows;
  std::vector<std::string> walls;
  bool bannerUp = false;
};

class FakeAnalytics : public engine::AnalyticsService {
public:
  void sendEvent(std::string_view name, const engine::AnalyticsParams&) override { events.emplace_back(name); }
  void setEnabled(bool) override {}
  bool enabled() const override { return true; }
  int count(std::string_view name) const { return int(std::count(events.begin(), events.end(), name)); }
  std::vector<std::string> events;
};

// The defaults describe an established player deep in a session, which lets a test start with the
// pacing gates open and close one by lowering a single value. Limiter records are neither loaded
// nor saved here.
class FakeStats : public contracts::PlayStatistics {
public:
  bool recorded() const override { return true; }
  float _totalUseTime() override { return useTime; }
  float _totalGameplayTime() const override { return 0; }
  int32_t _totalGameplays() const override { return runs; }
  int32_t _totalSessions() const override { return sessions; }
  double _realtimeSinceFirstRun() const override { return 0; }
  bool loadLimit(GameplayStatLimitter&) override { return false; }
  bool saveLimit(const GameplayStatLimitter&) override { return false; }
  double _sessionTime() const override { return sessionTime; }
  int32_t _sessionGameplays() const override { return sessionRuns; }
  float useTime = 1000;
  int32_t runs = 10, sessions = 5, sessionRuns = 5;
  double sessionTime = 600;
};

class AdsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Preferences, the main loop queue and the interstitial state live outside the fixture, so
    // leftovers of an earlier test are removed before anything is built on them. The services go
    // in before the engine and the scene's components are created.
    engine::Prefs::deleteAll();
    engine::MainLoopQueue::shared().clear();
    InterstitialAds::clear();
    engine::ServiceSet services;
    services.ads = &ads;
    services.analytics = &analytics;
    engine::Services::install(services);
    engine_ = std::make_unique<engine::Engine>(&clock);
    engine::SceneManager::createScene("AdsTest");
    bundle = makeComponent<PrefsBundle>("Prefs", [](PrefsBundle& b) { b.storageName = "AdsTestPrefs"; });
    makeComponent<Analytics>("Analytics");
    connections = makeComponent<NetworkConnections>("Connections");
    mappings = makeComponent<AdPlacementIdMappings>("Mappings", [](AdPlacementIdMappings& m) {
      m.interstitialMappings.push_back(mapping("between_runs", "int_unit"));
      m.interstitialMappings.push_back(mapping("no_unit", ""));
      m.bannerMappings.push_back(mapping("menu", "banner_unit"));
    });
  }
  static AdPlacementIdMappings::PlacementIDMapping mapping(const char* placement, const char* unit) {
    AdPlacementIdMappings::PlacementIDMapping m;
    m.placementId = placement;
    m.nativeId.nativeIdAndroid = unit;
    return m;
  }
  void TearDown() override {
    // The engine goes first, while the fakes are still installed. The queue is emptied after that,
    // so calls posted up to the end can't run in the next test.
    engine_.reset();
    engine::MainLoopQueue::shared().clear();
    engine::Services::install(engine::ServiceSet());
    engine::Prefs::deleteAll();
    InterstitialAds::clear();
  }

  // Frames of 1/60 s: the engine's step, then what the network's thread posted.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The queue runs ahead of the step, so frames(1) is enough to deliver a posted network
      // answer, and the components see its effect in that same frame.
      engine::MainLoopQueue::shared().run();
      engine_->step();
    }
  }
  // The extra frame makes up for the fraction cut off by the conversion: 0.5 seconds gives 30 + 1
  // = 31 frames.
  void seconds(float s) { frames(int(s * 60) + 1); }

  int openConnections() const { return connections->blockingConnectionAmount; }

  MovedClock clock;
  FakeAds ads;
  FakeAnalytics analytics;
  FakeStats stats;
  // Declared after stats because it holds that object's address; members are destroyed in reverse
  // order, so the contract is gone before the statistics are.
  ScopedContract<contracts::PlayStatistics> statsContract{&stats};
  std::unique_ptr<engine::Engine> engine_;
  PrefsBundle* bundle = nullptr;
  NetworkConnections* connections = nullptr;
  AdPlacementIdMappings* mappings = nullptr;
};

}  // namespace adstest
