#pragma once
// A scene with the web cache, a bare message box, the cross-promotion bundle and manager, a
// device whose opened links are recorded and local analytics. A local server serves the media:
// every path answers a small PNG except "/missing.png" (404).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/json/JSON.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/WebRequest.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalSystemInfo.h"
#include "engine/services/Services.h"
#include "framework/data/JSONIO.h"
#include "framework/data/PrefsBundle.h"
#include "progression/crosspromo/CrossPromotionManager.h"
#include "services/Analytics.h"
#include "services/WWWCache.h"
#include "support/MakeComponent.h"
#include "support/TestHttpServer.h"
#include "ui/MessageBox.h"

namespace crosspromotest {

// A 1x1 PNG, for a message box's picture.
inline std::string tinyPng() {
  static const unsigned char png[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
      0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff,
      0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  return std::string(reinterpret_cast<const char*>(png), sizeof png);
}

class CrossPromoTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-crosspromo-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    ASSERT_TRUE(engine::DataFolder::setRoot((dir / "data").string()));
    engine::Prefs::deleteAll();
    http.server().Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex);
        ++hits[req.path];
      }
      if (req.path == "/missing.png") {
        res.status = 404;
        return;
      }
      res.set_content(body(req.path), "image/png");
    });
    ASSERT_TRUE(http.start());
    analytics = std::make_unique<engine::LocalAnalytics>();
    engine::LocalSystemInfo::Options o;
    o.launcher = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    system = std::make_unique<engine::LocalSystemInfo>(o);
    engine::ServiceSet set;
    set.analytics = analytics.get();
    set.systemInfo = system.get();
    engine::Services::install(set);
    launch();
  }
  void TearDown() override {
    engine_.reset();
    engine::WebRequests::shared().abortAll();
    engine::Services::install({});
    http.stop();
    engine::Prefs::deleteAll();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // What the server answers for a path: a picture.
  virtual std::string body(const std::string&) { return tinyPng(); }

  // A new engine and scene over the same stored values, as the next launch.
  void launch() {
    engine_.reset();
    engine::WebRequests::shared().abortAll();
    engine_ = std::make_unique<engine::Engine>();
    engine::SceneManager::createScene("CrossPromo");
    engine::GameObject* b = engine::GameObject::create("MessageBox");
    box = b->addComponent<MessageBox>();
    b->setActive(false);
    makeComponent<Analytics>("Analytics");
    cache = makeComponent<WWWCache>("WWWCache");
    bundle = makeComponent<PrefsBundle>("CrossPromoBundle", [](PrefsBundle& p) { p.storageName = "CrossPromo"; });
    manager = makeComponent<CrossPromotionManager>("CrossPromo", [this](CrossPromotionManager& m) {
      m.crossPromoBundle = engine::Ref<PrefsBundleStatic>(bundle);
      m.messageBox.boxType = MessageBox::Type::CUSTOM;
      m.messageBox.customButtons = {"Not now"};
    });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::WebRequests::shared().poll();
      engine_->step();
    }
  }
  // The bundle's document as remote settings would fill it, handed to the manager, and the
  // location answered (an empty code: the detection failed); then frames until no download is
  // left (at most 20 s).
  void load(const std::string& ads, const std::string& code = "FI", const std::string& region = "") {
    auto doc = JSONIO::parseJsonWithoutExceptions(ads, false);
    ASSERT_TRUE(doc) << ads;
    bundle->json = *doc;
    manager->LoadCrossPromoAdsFromPrefs(bundle);
    if (code.empty()) manager->CountryDetectionFailed();
    else manager->ReceiveCountryCode(code, region);
    frames(1);
    settle();
  }
  void settle() {
    for (int i = 0; i < 2000 && engine::WebRequests::shared().pendingCount() > 0; ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    frames(2);
  }
  std::string url(const std::string& path) const { return http.url(path); }
  // One advert object with the given extra members (JSON text without braces).
  std::string ad(const std::string& id, const std::string& more = "") const {
    return R"({"id": ")" + id + R"(", "placement": "menu", "type": "gif", "url": ")" + url("/" + id + ".gif") +
           R"(", "link": "https://games.example/)" + id + "\"" + (more.empty() ? "" : ", " + more) + "}";
  }
  static std::string ads(const std::vector<std::string>& list) {
    std::string text = R"({"ads": [)";
    for (size_t i = 0; i < list.size(); ++i) text += (i ? ", " : "") + list[i];
    return text + "]}";
  }
  int hitsOf(const std::string& path) {
    std::lock_guard lock(mutex);
    return hits[path];
  }
  int events(const std::string& name) const {
    int n = 0;
    for (const auto& e : analytics->recent()) n += e.name == name;
    return n;
  }

  std::filesystem::path dir;
  testsupport::TestHttpServer http;
  std::mutex mutex;
  std::map<std::string, int> hits;
  std::unique_ptr<engine::LocalAnalytics> analytics;
  std::unique_ptr<engine::LocalSystemInfo> system;
  std::vector<std::string> opened;
  std::unique_ptr<engine::Engine> engine_;
  MessageBox* box = nullptr;
  WWWCache* cache = nullptr;
  PrefsBundle* bundle = nullptr;
  CrossPromotionManager* manager = nullptr;
};

}  // namespace crosspromotest
