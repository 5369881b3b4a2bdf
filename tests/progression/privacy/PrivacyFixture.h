/*
 * Runs the privacy components against a real local HTTP server, with the ad system, attribution
 * and message box they talk to. SetUp prepares a temporary data folder and the server, then calls
 * launch, which swaps in fresh services and a scene whose privacy object is still inactive. A test
 * adjusts fields in that state and calls start; from there frames drives web requests and engine
 * together. The server's handler and serve share the answer under one mutex, because the handler
 * runs on a server thread.
 */
#pragma once
// A scene with the privacy manager, both consent handlers, a country detector, a bare message
// box, attribution over the local backend and empty preferences. A local server plays the
// geolocation service; its answer is set per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/WebRequest.h"
#include "engine/services/LocalAttribution.h"
#include "engine/services/LocalSystemInfo.h"
#include "engine/services/Services.h"
#include "progression/ads/AdSystemManager.h"
#include "progression/privacy/ConsentHandler.h"
#include "progression/privacy/CountryDetector.h"
#include "progression/privacy/PrivacyManager.h"
#include "services/Attribution.h"
#include "services/AttributionInitializer.h"
#include "support/TestHttpServer.h"
#include "ui/MessageBox.h"

namespace privacytest {

class PrivacyTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string, and
    // dir is taken from it only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-privacy-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    ASSERT_TRUE(engine::DataFolder::setRoot((dir / "data").string()));
    engine::Prefs::deleteAll();
    http.server().Get("/json", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      // A request without a key and one with an empty key both leave an empty string here;
      // otherwise it is the decoded value, not the raw query text.
      lastQuery = req.has_param("key") ? req.get_param_value("key") : "";
      // A held request gets no status or body from the test, so on the client it ends by the
      // detector's timeout or by an abort.
      if (hang) {
        http.waitWhileRunning();
        return;
      }
      res.status = status;
      res.set_content(body, "application/json");
    });
    ASSERT_TRUE(http.start());
    launch();
  }
  // The order matters: the engine goes first, while the services its components use still exist,
  // and the empty set is installed before the two service objects are destroyed, because the
  // installed set holds plain pointers to them.
  void TearDown() override {
    engine_.reset();
    engine::WebRequests::shared().abortAll();
    engine::Services::install({});
    attribution.reset();
    system.reset();
    http.stop();
    engine::Prefs::deleteAll();
    // With an error code, a cleanup that fails does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void serve(int code, std::string text) {
    std::lock_guard lock(mutex);
    status = code;
    body = std::move(text);
  }

  // A new engine and scene over the same preferences, as the next launch; nothing started yet.
  void launch() {
    // The old engine must be gone before attribution is replaced, since the assignment below
    // destroys the object that the previously installed set still points to.
    engine_.reset();
    engine::WebRequests::shared().abortAll();
    attribution = std::make_unique<engine::LocalAttribution>();
    installSystem(true);
    makeScene();
  }
  // The device as reachable or not; links it opens are recorded instead of launched.
  void installSystem(bool online) {
    engine::LocalSystemInfo::Options o;
    o.internetReachable = online;
    // Returning true reports the link as launched. The list is not cleared by launch, so it
    // gathers links over the whole test.
    o.launcher = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    system = std::make_unique<engine::LocalSystemInfo>(o);
    engine::ServiceSet set;
    // The set is built anew on each call, so the attribution pointer is filled in again even when
    // a test changes only the reachability.
    set.attribution = attribution.get();
    set.systemInfo = system.get();
    engine::Services::install(set);
  }
  // The ad system, attribution and privacy objects are switched off before their components are
  // added, so the fields set here are in place when they wake. The privacy object stays off until
  // start.
  void makeScene() {
    engine_ = std::make_unique<engine::Engine>();
    engine::SceneManager::createScene("Privacy");
    engine::GameObject* b = engine::GameObject::create("MessageBox");
    box = b->addComponent<MessageBox>();
    b->setActive(false);

    engine::GameObject* s = engine::GameObject::create("AdSystem");
    s->setActive(false);
    ads = s->addComponent<AdSystemManager>();
    ads->initOnStart = false;
    s->setActive(true);

    engine::GameObject* a = engine::GameObject::create("Attribution");
    a->setActive(false);
    auto* init = a->addComponent<AttributionInitializer>();
    init->appTokenAndroid = "test-token";
    a->addComponent<Attribution>();

    engine::GameObject* p = engine::GameObject::create("Privacy");
    p->setActive(false);
    gdpr = p->addComponent<GDPRConsentHandler>();
    ccpa = p->addComponent<CCPAConsentHandler>();
    detector = p->addComponent<CountryDetector>();
    detector->detectionServiceURL = http.url("/json");
    manager = p->addComponent<PrivacyManager>();
    manager->gdprConsentHandler = engine::Ref<GDPRConsentHandler>(gdpr);
    manager->ccpaConsentHandler = engine::Ref<CCPAConsentHandler>(ccpa);
    manager->countryDetector = engine::Ref<CountryDetector>(detector);
    manager->privacyMessage.boxType = MessageBox::Type::CUSTOM_LONG;
    // Tests press these by index: 0 answers CUSTOM1 (accept), 1 answers CUSTOM2 (decline) and 2
    // answers CUSTOM3 (policy).
    manager->privacyMessage.customButtons = {"Accept", "No, thanks", "Privacy policy"};
    a->setActive(true);
  }
  // Wakes the privacy objects (the manager starts at the next frame).
  void start() {
    manager->gameObject()->setActive(true);
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Polling comes before the step, so a request that ends in the poll is seen by the
      // components in the same frame.
      engine::WebRequests::shared().poll();
      engine_->step();
    }
  }
  // Frames until the detector's request has ended (at most 20 s of frames).
  bool detectionEnds() {
    // The short sleep gives the server thread real time to answer; without it the frames could run
    // out first. If they do, the result is false, so callers assert it.
    for (int i = 0; i < 1200 && detector->_requestRunning(); ++i) {
      frames(1);
      if (detector->_requestRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !detector->_requestRunning();
  }
  // Both sides must agree: a view that belongs to someone else, such as the licence box, does not
  // count as the privacy prompt.
  bool promptShown() const { return box->_shownView() != nullptr && manager->_promptOpen(); }
  int count(const char* kind, const char* name = nullptr) const {
    int n = 0;
    for (const auto& r : attribution->recent())
      if (r.kind == kind && (!name || r.name == name)) ++n;
    return n;
  }

  std::filesystem::path dir;
  testsupport::TestHttpServer http;
  std::mutex mutex;
  int status = 200;
  std::string body = R"({"countryCode": "FI", "regionName": "Uusimaa"})";
  std::string lastQuery;
  bool hang = false;
  std::unique_ptr<engine::LocalAttribution> attribution;
  std::unique_ptr<engine::LocalSystemInfo> system;
  std::vector<std::string> opened;  // links opened
  std::unique_ptr<engine::Engine> engine_;
  // These components belong to the scene. Each launch sets the pointers anew, so a copy kept from
  // before a launch must not be used after it.
  MessageBox* box = nullptr;
  AdSystemManager* ads = nullptr;
  GDPRConsentHandler* gdpr = nullptr;
  CCPAConsentHandler* ccpa = nullptr;
  CountryDetector* detector = nullptr;
  PrivacyManager* manager = nullptr;
};

}  // namespace privacytest
