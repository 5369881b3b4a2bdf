// Server news over a bare message box with coins and gems: which bundle elements become items
// and what of them reaches the message (remote text chooses only texts, a short button row,
// web addresses, plain deep links and capped rewards in allowed commodities), the seen and
// reward flags across a relaunch, the button with its marker and count, the auto viewer and
// the debug-only test mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "../../economy/commodity/CommodityFixture.h"
#include "economy/Currency.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/WebRequest.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "framework/core/Version.h"
#include "progression/news/AppStoreLink.h"
#include "progression/news/ServerNewsManager.h"
#include "support/TestHttpServer.h"

using namespace engine;
using Result = MessageBox::Result;
using Type = MessageBox::Type;

namespace {

// Each test gets a fresh scene with one manager, its button parts and two currencies, and loads
// its own bundle text. The raw pointers refer to objects of the current scene: relaunch() sets the
// members again through place(), but a local pointer taken before it is stale.
class NewsTest : public economytest::CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    place();
  }
  void place() {
    coins = make<Currency>("Coins");
    gems = make<Currency>("Gems");
    GameObject* root = GameObject::create("News");
    // The root stays inactive until the manager's fields are filled, so that its first activation
    // and the frame after it already find the button, the texts, the limits and the listener.
    root->setActive(false);
    manager = root->addComponent<ServerNewsManager>();
    button = GameObject::create("Button", root);
    mark = GameObject::create("Mark", button);
    count = GameObject::create("Count", button)->addComponent<engine::Text>();
    manager->buttonObject = Ref<GameObject>(button);
    manager->notifyObject = Ref<GameObject>(mark);
    manager->newsAmountText = Ref<engine::Text>(count);
    manager->newsViewTemplate.title = "News";
    // Coins alone may be given, at most 500 for an item. Gems exist in the scene but are not
    // listed, which lets a test tell a commodity that is not allowed from one that does not exist.
    ServerNewsManager::RewardLimit limit;
    limit.commodity = Ref<Commodity>(coins);
    limit.maxAmount = 500;
    manager->allowedRewards.push_back(limit);
    manager->deepLinkCallback.addPermanentListener([this](std::string id) { deepLinks.push_back(id); });
    root->setActive(true);
    frames(1);
  }
  void relaunch() {
    CommodityTest::relaunch();
    // The bundle reference from before the relaunch is dropped and the recorded deep links are
    // cleared before place() builds the scene again, so later checks see only what the new session
    // did.
    bundle_ = Ref<PrefsBundle>();
    deepLinks.clear();
    place();
  }
  void load(const std::string& news) {
    auto doc = JSONNode::parse(news);
    // A failed ASSERT leaves only this helper, not the test, which then goes on with the list it
    // had.
    ASSERT_TRUE(doc) << news;
    manager->loadNewsFromDocument(*doc);
  }
  // The message on screen, answered.
  void answer(Result r) {
    ASSERT_TRUE(box->_shownView());
    // Any result other than OK takes the cancel path, which also serves as the "no" of a YES_NO
    // box.
    r == Result::OK ? box->OnOkPressed() : box->OnCancelPressed();
    frames(1);
  }

  Currency* coins = nullptr;
  Currency* gems = nullptr;
  ServerNewsManager* manager = nullptr;
  GameObject* button = nullptr;
  GameObject* mark = nullptr;
  engine::Text* count = nullptr;
  std::vector<std::string> deepLinks;
};

TEST_F(NewsTest, ElementsBecomeItemsOnlyWithAnIdAndPassingFilters) {
  struct Case {
    const char* element;
    bool used;
    const char* url;
    const char* deepLink;
  };
  // A link counts only with its prefix and a fitting target: "link:" needs a web address and
  // "deeplink:" a plain name. A bad link leaves both members empty but keeps the item, while a
  // missing, empty or non-text id drops it. A negative or non-numeric time limit is ignored,
  // whereas a targetVersion of the wrong type rejects the item.
  const Case cases[] = {
      {R"({"id": "a", "link": "link:https://tumblewisp.example/n"})", true, "https://tumblewisp.example/n", ""},
      {R"({"id": "a", "link": "deeplink:wardrobe"})", true, "", "wardrobe"},
      {R"({"id": "a", "link": "https://tumblewisp.example"})", true, "", ""},
      {R"({"id": "a", "link": "link:file:///etc/passwd"})", true, "", ""},
      {R"({"id": "a", "link": "link:--help"})", true, "", ""},
      {R"({"id": "a", "link": "deeplink:../store"})", true, "", ""},
      {R"({"id": "a", "link": 5})", true, "", ""},
      {R"({"link": "link:https://tumblewisp.example"})", false, "", ""},
      {R"({"id": ""})", false, "", ""},
      {R"({"id": 7})", false, "", ""},
      {R"({"id": "a", "targetVersion": "1.2.1"})", true, "", ""},
      {R"({"id": "a", "targetVersion": "0.9"})", false, "", ""},
      {R"({"id": "a", "targetVersion": 121})", false, "", ""},
      {R"({"id": "a", "useTimeLimit": 60})", false, "", ""},  // the scene keeps no statistics: no use time
      {R"({"id": "a", "playTimeLimit": 60})", false, "", ""},
      {R"({"id": "a", "useTimeLimit": -1})", true, "", ""},
      {R"({"id": "a", "useTimeLimit": "soon"})", true, "", ""},
      {R"("just text")", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    // Each load replaces the list, so the size is 1 or 0 in each pass and does not add up over the
    // cases.
    load(std::string(R"({"news": [)") + c.element + "]}");
    ASSERT_EQ(manager->newsViews.size(), c.used ? 1u : 0u);
    // A dropped element leaves no view, so the indexing below would run past the end of the list.
    if (!c.used) continue;
    EXPECT_EQ(manager->newsViews[0]->url, c.url);
    EXPECT_EQ(manager->newsViews[0]->deepLink, c.deepLink);
  }
}

TEST_F(NewsTest, RemoteTextFillsOnlyTheAllowedMessageMembers) {
  // The first item tries to set members that govern objects, sounds, pictures and analytics, and a
  // button row given as a number. The second has an allowed row, an overlong text and no title.
  load(R"({"news": [{"id": "a", "title": "Hello", "content": "Line", "mood": 3,
      "instantiateObject": "templates/Pet", "openSoundFx": "Hit", "customButtons": ["x"], "type": 4,
      "analyticsId": "Evil", "includeInAnalytics": true, "showToggleButton": true, "dynamicImage": "sprites/x",
      "closeXButtonVisible": true},
    {"id": "b", "type": "OK_CANCEL", "content": ")" + std::string(2000, 'w') + R"("}]})");
  ASSERT_EQ(manager->newsViews.size(), 2u);
  const MessageBoxView& m = *manager->newsViews[0]->message;
  EXPECT_EQ(m.title, "Hello");
  EXPECT_EQ(m.content, "Line");
  // Mood is one of the members the bundle may set, and it is given as a number: 3 arrives as
  // POSITIVE.
  EXPECT_EQ(m.mood, MessageBox::Mood::POSITIVE);
  EXPECT_EQ(m.boxType, Type::OK) << "a custom row is not remote's to choose";
  EXPECT_TRUE(m.instantiateObject.empty());
  EXPECT_TRUE(m.openSoundFx.empty());
  EXPECT_TRUE(m.customButtons.empty());
  EXPECT_TRUE(m.analyticsId.empty());
  EXPECT_FALSE(m.includeInAnalytics);
  EXPECT_FALSE(m.showToggleButton);
  EXPECT_TRUE(m.dynamicImage.empty());
  EXPECT_FALSE(m.closeXButtonVisible) << "only urgent items show it";
  const MessageBoxView& b = *manager->newsViews[1]->message;
  // The item brings no title, so the one that place() put into the view template stays.
  EXPECT_EQ(b.title, "News") << "the template's";
  EXPECT_EQ(b.boxType, Type::OK_CANCEL);
  // The exact limit is left open here; the check only asks that 2000 characters be shortened.
  EXPECT_LT(b.content.size(), 2000u);
}

TEST_F(NewsTest, RewardsOnlyInAllowedCommoditiesAndCapped) {
  struct Case {
    const char* value;
    float amount;  // 0: no reward
  };
  // The target must be an object that names an allowed commodity, and the amount a positive
  // number; text such as "50" is not converted. An amount above the limit is lowered, 100000 to
  // 500, and not refused. The type may be left out.
  const Case cases[] = {
      {R"({"target": {"name": "Coins", "type": "Currency"}, "amount": 50})", 50},
      {R"({"target": {"name": "Coins"}, "amount": 100000})", 500},
      {R"({"target": {"name": "Gems"}, "amount": 5})", 0},
      {R"({"target": {"name": "Nowhere"}, "amount": 5})", 0},
      {R"({"target": {"name": "Coins"}, "amount": -5})", 0},
      {R"({"target": {"name": "Coins"}, "amount": 0})", 0},
      {R"({"target": {"name": "Coins"}, "amount": "50"})", 0},
      {R"({"target": {"name": "Coins"}, "amount": null})", 0},
      {R"({"target": "Coins", "amount": 5})", 0},
      {R"(12)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    load(std::string(R"({"news": [{"id": "r", "commodityValue": )") + c.value + "}]}");
    // A refused reward does not cost the item its place: it still loads, as plain news.
    ASSERT_EQ(manager->newsViews.size(), 1u);
    ServerNewsManager::NewsView& v = *manager->newsViews[0];
    EXPECT_EQ(v.hasReward(), c.amount > 0);
    if (c.amount > 0) {
      // Compared by pointer, so the name must have resolved to the Coins object of this scene.
      EXPECT_EQ(v.message->commodityValue->getTargetObject(), coins);
      EXPECT_FLOAT_EQ(v.message->commodityValue->getAmount(), c.amount);
    }
  }
}

TEST_F(NewsTest, ARewardIsPaidOnceOnOkAndStaysPaidAfterARelaunch) {
  // The same text is loaded before and after the relaunch, so the same id comes back and meets the
  // flags stored earlier.
  const std::string bundle = R"({"news": [{"id": "gift", "title": "Gift",
      "commodityValue": {"target": {"name": "Coins"}, "amount": 40}}]})";
  load(bundle);
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_EQ(count->text(), "1");

  // Declined: seen, nothing paid; the "show again" path brings it back.
  EXPECT_TRUE(manager->showNextUnread(false));
  // An item with a reward asks yes or no although the bundle names no type, since the answer
  // decides whether it is paid.
  EXPECT_EQ(box->_shownView()->boxType, Type::YES_NO);
  answer(Result::CANCEL);
  EXPECT_FLOAT_EQ(coins->_amount(), 0);
  EXPECT_FALSE(manager->hasUnreadNews());
  EXPECT_FALSE(mark->activeSelf());
  EXPECT_FALSE(count->gameObject()->activeSelf());
  // No unread item is left, so this call falls back to items that were seen but whose reward was
  // not taken. A declined gift can still be collected this way.
  manager->showNextUnreadOrShowUnrewardedAgain();
  answer(Result::OK);
  EXPECT_FLOAT_EQ(coins->_amount(), 40);

  // Brought back again, it no longer counts as unrewarded and pays nothing more.
  manager->showNextUnreadOrShowUnrewardedAgain();
  EXPECT_FALSE(box->_shownView()) << "a paid item is not shown again";

  relaunch();
  load(bundle);
  // The button follows the list and the marker follows the unread items. After the relaunch the
  // first is on and the second off, which shows that the seen flag was stored.
  EXPECT_TRUE(button->activeSelf());
  EXPECT_FALSE(mark->activeSelf());
  EXPECT_FALSE(manager->showNextUnread(false));
  // Seen and rewarded are separate flags. Clearing the first lets the message appear again, and OK
  // then leaves the coins at 40, where a second payment would make 80.
  manager->newsViews[0]->removeMarkAsSeen();
  EXPECT_TRUE(manager->showNextUnread(false));
  answer(Result::OK);
  EXPECT_FLOAT_EQ(coins->_amount(), 40) << "paid once, whatever the relaunch";
}

TEST_F(NewsTest, OkOpensTheLinkAndTheDeepLinkOfTheShownItem) {
  load(R"({"news": [{"id": "a", "link": "deeplink:store"}, {"id": "b", "urgent": true}]})");
  EXPECT_EQ(manager->getUnreadNewsAmount(), 2);
  EXPECT_EQ(manager->getUnreadUrgentNewsAmount(), 1);
  // With true only urgent items qualify, so b is shown although a comes first in the list.
  EXPECT_TRUE(manager->showNextUnread(true));
  EXPECT_EQ(manager->currentNewsView->id, "b");
  EXPECT_TRUE(box->_shownView()->closeXButtonVisible);
  EXPECT_EQ(box->_shownView()->boxType, Type::OK);
  answer(Result::OK);
  // Item b has no link, and the one of a must not fire before a itself is shown and accepted.
  EXPECT_TRUE(deepLinks.empty());
  EXPECT_TRUE(manager->showNextUnread(false));
  answer(Result::OK);
  EXPECT_EQ(deepLinks, std::vector<std::string>{"store"});
  EXPECT_FALSE(count->gameObject()->activeSelf());
}

TEST_F(NewsTest, ButtonShowsOnlyWithNewsAndABundleWithoutNewsEmptiesTheList) {
  EXPECT_FALSE(button->activeSelf()) << "no bundle read yet";
  load(R"({"news": [{"id": "a"}]})");
  EXPECT_TRUE(button->activeSelf());
  // A document that lacks the news key counts as an empty list, so items from an earlier bundle do
  // not linger.
  load(R"({"ads": []})");
  EXPECT_TRUE(manager->newsViews.empty());
  EXPECT_FALSE(button->activeSelf());
  EXPECT_FALSE(mark->activeSelf());
}

TEST_F(NewsTest, TheAutoViewerShowsOnlyUrgentNewsUnlessToldOtherwise) {
  load(R"({"news": [{"id": "plain"}]})");
  GameObject* g = GameObject::create("AutoViewer");
  // Inactive while its field is set, so that the viewer has its manager when it first runs.
  g->setActive(false);
  auto* viewer = g->addComponent<ServerNewsAutoViewer>();
  viewer->newsManager = Ref<ServerNewsManager>(manager);
  g->setActive(true);
  frames(1);
  EXPECT_FALSE(box->_shownView()) << "only urgent news by default";
  // An item that was passed over must stay unseen, or the second half of this test would have
  // nothing to show.
  EXPECT_FALSE(manager->newsViews[0]->hasBeenSeen());

  viewer->onlyUrgent = false;
  // Switching the object off and on makes the viewer look again, now with the changed field.
  g->setActive(false);
  g->setActive(true);
  frames(1);
  EXPECT_TRUE(box->_shownView());
}

TEST_F(NewsTest, ShowAlwaysWorksOnlyWhereDebugToolsAreAllowed) {
  GameObject* v = GameObject::create("Version");
  auto* version = v->addComponent<Version>();
  load(R"({"news": [{"id": "a", "commodityValue": {"target": {"name": "Coins"}, "amount": 10}}]})");
  manager->newsViews[0]->markAsSeen();
  manager->newsViews[0]->markRewardAsGiven();
  manager->showAlways = true;
  // Production has to come first: counting in debug mode clears the flags, after which the item
  // would be unread in production as well.
  for (auto mode : {Version::Mode::PRODUCTION, Version::Mode::DEBUG}) {
    version->mode = mode;
    bool on = mode == Version::Mode::DEBUG;
    SCOPED_TRACE(on);
    EXPECT_EQ(manager->hasUnreadNews(), on);
    EXPECT_EQ(manager->getUnreadNewsAmount(), on ? 1 : 0);
    // Read last, because the result depends on the counting calls above.
    EXPECT_EQ(manager->newsViews[0]->hasRewardBeenGiven(), !on) << "counting clears the flags in test mode";
  }
}

TEST_F(NewsTest, StorePicturesWithoutWebAddressesAreNeverFetched) {
  load(R"({"news": [{"id": "app", "appStoreLink": {"appName": "Other", "downloadUrl": "file:///x",
      "iconUrl": "ftp://host/i.png", "screenshotUrl": ""}}]})");
  ASSERT_EQ(manager->newsViews.size(), 1u);
  AppStoreLink& link = *manager->newsViews[0]->appStoreLink;
  EXPECT_EQ(link.appName, "Other");
  EXPECT_TRUE(link.downloadUrl.empty());
  EXPECT_TRUE(link.iconUrl.empty());
  // With both picture addresses unusable no load starts, so the item has nothing to wait for and
  // can be viewed at once. Opening the emptied download address reports false.
  EXPECT_EQ(link.spritesLoading, 0);
  EXPECT_TRUE(manager->newsViews[0]->canBeViewed());
  EXPECT_FALSE(link.openDownloadUrl());
}

// A store link's icon comes from a local server: until it arrives the item is not counted as
// unread (yet can be shown), and once it has, the message shows it.
TEST_F(NewsTest, AStoreLinkItemCountsOnceItsIconArrived) {
  // A real PNG is written to a temporary file, read into memory and removed before the server
  // starts, so the test needs no picture among its data.
  std::filesystem::path png = std::filesystem::temp_directory_path() / "tw-news-icon.png";
  ASSERT_TRUE(Texture(8, 8).savePNG(png.string()));
  std::ifstream in(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(png);
  testsupport::TestHttpServer http;
  // The handler refers to bytes without copying it, so bytes is declared before the server and
  // outlives it.
  http.server().Get("/icon.png", [&](const httplib::Request&, httplib::Response& res) { res.set_content(bytes, "image/png"); });
  ASSERT_TRUE(http.start());
  load(R"({"news": [{"id": "app", "appStoreLink": {"appName": "Other", "iconUrl": ")" + http.url("/icon.png") +
       R"(", "downloadUrl": "https://tumblewisp.example/other"}}]})");
  // The reference holds because the list is not loaded again in this test.
  ServerNewsManager::NewsView& view = *manager->newsViews[0];
  EXPECT_TRUE(view.appStoreLink->areSpritesLoading());
  EXPECT_FALSE(manager->hasUnreadNews()) << "not before its icon";
  // Waits up to 2000 rounds of at least a millisecond each. Polling and frames take turns so that
  // a finished download can reach the link; if none arrives, the loop ends and the check after it
  // fails instead of the test hanging.
  for (int i = 0; i < 2000 && view.appStoreLink->areSpritesLoading(); ++i) {
    WebRequests::shared().poll();
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(view.appStoreLink->areSpritesLoaded());
  EXPECT_EQ(manager->getUnreadNewsAmount(), 1);
  EXPECT_TRUE(manager->showNextUnread(false));
  ASSERT_TRUE(box->_shownView());
  // The message shows the very sprite the link loaded, not a second copy of the picture.
  EXPECT_EQ(box->_shownView()->image, view.appStoreLink->iconSprite);
  // Ends requests that may still be open before the local server goes away with the test's locals.
  WebRequests::shared().abortAll();
}

}  // namespace
