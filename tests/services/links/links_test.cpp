// Links and deep links: how each mode opens an address, which addresses reach the system's
// opener at all (remote content names them), the analytics event, and deep-link ids run in
// list order or parsed from a program address.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "services/Analytics.h"
#include "services/DeepLinkManager.h"
#include "services/WebLink.h"
#include "services/WebViewDialog.h"
#include "support/RecordingAnalytics.h"

using namespace engine;

namespace {

// Checks WebLink, its opener components and DeepLinkManager against a recording device and a
// recording analytics service. The fixture installs both recorders through Services, and the link
// tests read from them which addresses reached the system and which event names were sent. The
// device notes an address before it answers with its accept flag, so a refused open is recorded
// too. Parsing an id from an address is a static call, so that test runs without the fixture.
class RecordingDevice : public SystemInfo {
public:
  std::vector<std::string> opened;
  bool accepts = true;

  std::string deviceId() override { return "test"; }
  std::string operatingSystem() const override { return "TestOS"; }
  int processorCount() const override { return 4; }
  int systemMemoryMB() const override { return 4000; }
  bool internetReachable() const override { return true; }
  int androidSdkLevel() const override { return 30; }
  bool openURL(std::string_view url) override {
    opened.emplace_back(url);
    return accepts;
  }
  void moveTaskToBack() override {}
};

using RecordingAnalytics = testsupport::EventNamesAnalytics;

class LinksTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("Links");
    ServiceSet set;
    set.systemInfo = &device;
    set.analytics = &analytics;
    Services::install(set);
    // Placed after the recorders are installed, and stepped once so that the component has had a
    // frame before a test opens a link.
    GameObject::create("Analytics")->addComponent<Analytics>();
    engine_->step();
  }
  void TearDown() override {
    // The engine goes first, while the recorders are still installed; they are members of the
    // fixture and outlive both steps.
    engine_.reset();
    Services::install({});
  }

  RecordingDevice device;
  RecordingAnalytics analytics;
  std::unique_ptr<Engine> engine_;
};

TEST_F(LinksTest, EachModeOpensAsItSaysAndSendsItsEvent) {
  using M = WebLink::Mode;
  // The opened column is checked twice: as the result of the call and as the number of addresses
  // the device received, one or none.
  struct Case {
    M mode;
    bool withDialog;
    bool opened;
    bool event;
  };
  const Case cases[] = {
      {M::ExternalBrowser, false, true, true},
      {M::InternalWebView, false, true, true},  // no dialog: the browser
      {M::InternalWebView, true, true, true},   // the dialog records it; the browser shows it
      {M::NoAction, false, false, false},
      {M::NoAction, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " dialog " << c.withDialog);
    // The recorders are shared by all rows, so without clearing them the counts would add up from
    // row to row.
    device.opened.clear();
    analytics.events.clear();
    GameObject* dialogObject = nullptr;
    if (c.withDialog) {
      dialogObject = GameObject::create("WebView");
      dialogObject->addComponent<WebViewDialog>();
    }
    bool opened = WebLink::openURL(c.mode, "https://tumblewisp.example/help", WebLink::Target::Page, "HelpOpened");
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(device.opened.size(), c.opened ? 1u : 0u);
    EXPECT_EQ(analytics.events, c.event ? std::vector<std::string>{"HelpOpened"} : std::vector<std::string>{});
    if (dialogObject) {
      // A dialog that exists under NoAction must stay untouched, so its last address is still
      // empty there.
      EXPECT_EQ(WebViewDialog::i()->lastUrl, c.mode == M::InternalWebView ? "https://tumblewisp.example/help" : "");
      // The frame after the destruction lets the dialog go before the next row; row four expects
      // none, right after row three has made one.
      Object::destroy(dialogObject);
      engine_->step();
    }
  }
}

TEST_F(LinksTest, TheWebViewDoesNotCountAsOpenedWhenTheBrowserFails) {
  GameObject::create("WebView")->addComponent<WebViewDialog>();
  // With the device refusing, the dialog still keeps the address, but the call reports the
  // browser's answer: false.
  device.accepts = false;
  EXPECT_FALSE(WebLink::openURL(WebLink::Mode::InternalWebView, "https://tumblewisp.example", WebLink::Target::Page, ""));
  EXPECT_EQ(WebViewDialog::i()->lastUrl, "https://tumblewisp.example");
  EXPECT_TRUE(analytics.events.empty()) << "no id, no event";
}

TEST_F(LinksTest, OnlyWebAddressesWithAHostReachTheOpener) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://tumblewisp.example/news?id=1", true},
      {"HTTP://Tumblewisp.example", true},
      {"http://user@host:8080/x", true},
      {"https://", false},
      {"https:///path", false},
      {"http://:80/", false},
      {"file:///etc/passwd", false},
      {"mailto:team@tumblewisp.example", false},
      {"javascript:alert(1)", false},
      {"tumblewisp://store", false},
      {"--help", false},
      {"https://host/a b", false},
      {"https://host/\n--x", false},
      {"https://host\\evil", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    device.opened.clear();
    EXPECT_EQ(WebLink::isWebAddress(c.url), c.opens);
    // The device accepts everything in this test, so a false result comes from the address check,
    // and the empty list shows that the device was not even asked.
    EXPECT_EQ(WebLink::openURL(WebLink::Mode::ExternalBrowser, c.url, WebLink::Target::Page, ""), c.opens);
    EXPECT_EQ(device.opened.size(), c.opens ? 1u : 0u);
  }
}

TEST_F(LinksTest, OpenersUseTheirOwnLinkAndThisPlatformsOne) {
  auto* opener = GameObject::create("Opener")->addComponent<WebLinkOpener>();
  opener->webLink.URL = "https://tumblewisp.example/a";
  opener->webLink.mode = WebLink::Mode::ExternalBrowser;
  opener->webLink.analyticsId = "LinkA";
  // The three addresses differ, so the recorded one tells which link was picked. Mode and
  // analytics id keep their defaults, which must still reach the device and send no event; that
  // leaves LinkA as the single name.
  auto* platform = GameObject::create("Platform")->addComponent<PlatformBasedWebLinkOpener>();
  platform->webLinkIOs.URL = "https://tumblewisp.example/ios";
  platform->webLinkAndroid.URL = "https://tumblewisp.example/android";
  platform->webLinkWebGL.URL = "https://tumblewisp.example/web";
  opener->openLink();
  platform->openLink();
  EXPECT_EQ(device.opened, (std::vector<std::string>{"https://tumblewisp.example/a", "https://tumblewisp.example/android"}));
  EXPECT_EQ(analytics.events, std::vector<std::string>{"LinkA"});
}

TEST_F(LinksTest, DeepLinksRunEveryRecordOfTheIdInListOrder) {
  auto* manager = GameObject::create("DeepLinks")->addComponent<DeepLinkManager>();
  std::vector<std::string> ran;
  // The two "store" records stand on either side of another id, so a lookup that stops at its
  // first match, or runs the neighbour as well, fails the test.
  const std::pair<const char*, const char*> records[] = {{"store", "store-1"}, {"wardrobe", "wardrobe"}, {"store", "store-2"}};
  manager->deepLinks.resize(std::size(records));
  for (size_t i = 0; i < std::size(records); ++i) {
    manager->deepLinks[i].id = records[i].first;
    const char* tag = records[i].second;
    // The tag is captured by value because it changes with the loop; the list is captured by
    // reference and has to outlive the calls to gotoDeepLink.
    manager->deepLinks[i].actions.addPermanentListener([&ran, tag] { ran.emplace_back(tag); });
  }
  EXPECT_TRUE(manager->gotoDeepLink("store"));
  EXPECT_EQ(ran, (std::vector<std::string>{"store-1", "store-2"}));
  ran.clear();
  // Ids are compared with their letter case, unlike the scheme of an address. An id without a
  // record gives false and runs nothing.
  EXPECT_FALSE(manager->gotoDeepLink("Store"));
  EXPECT_FALSE(manager->gotoDeepLink(""));
  EXPECT_TRUE(ran.empty());
}

TEST(DeepLinkAddress, GivesThePlainIdOrNothing) {
  struct Case {
    const char* address;
    const char* id;
  };
  const Case cases[] = {
      {"tumblewisp://store", "store"},
      {"TumbleWisp://wardrobe/", "wardrobe"},
      {"tumblewisp://level-list_2.a", "level-list_2.a"},
      {"tumblewisp://", ""},
      {"tumblewisp:///", ""},
      {"tumblewisp://store/extra", ""},
      {"tumblewisp://st ore", ""},
      {"tumblewisp://store?x=1", ""},
      {"https://store", ""},
      {"store", ""},
      {"tumblewisp:/store", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DeepLinkManager::idFromAddress(c.address), c.id) << c.address;
  // The letters are all allowed ones, so the length alone rejects this id.
  EXPECT_EQ(DeepLinkManager::idFromAddress("tumblewisp://" + std::string(65, 'a')), "");
}

}  // namespace
