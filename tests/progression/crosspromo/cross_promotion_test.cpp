// The cross-promotion manager over a local media server: which adverts of the bundle are kept
// (ids, web addresses, numbers, locations), the show rule on the stored chance counter, clicks
// counted, opened and sent to analytics, message-box adverts whose back key declines, and
// loading only once the location is known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrossPromoFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "progression/crosspromo/CrossPromoManager.h"

namespace crosspromotest {
namespace {

// Picks of the "menu" placement; a returned advert is shown, as a placement view marks it.
std::string picks(CrossPromotionManager* manager, int n) {
  // The result holds one character per pick, in order: "S" where the manager returned an advert,
  // "." where it returned null. For example, "..S" means that two chances were refused and the
  // third was shown.
  std::string seen;
  for (int i = 0; i < n; ++i) {
    std::shared_ptr<CrossPromoAd> ad = manager->GetAdForPlacement("menu");
    seen += ad ? "S" : ".";
    if (ad) ad->MarkShown();
  }
  return seen;
}

TEST_F(CrossPromoTest, OnlyAdvertsTheGameMayKeepAreLoaded) {
  // ad() writes its own members first and appends the extra ones, so an overridden "url" or "link"
  // stands twice in the object, and these cases rely on the later one winning. The "script" case
  // needs the j delimiter because its text contains a parenthesis followed by a quote, which would
  // end a plain raw string early.
  load(ads({ad("plain"), R"({"placement": "menu", "type": "gif", "url": ")" + url("/anon.gif") + "\"}",
            ad("file", R"("url": "file:///etc/passwd")"), ad("script", R"j("link": "javascript:alert(1)")j"),
            ad("shell", R"("link": "https://a.example/ x; rm -rf ~")"), ad("upper", R"("link": "HTTPS://b.example/p")"),
            ad("odd", R"("max": 2.5, "show": -2, "minsession": "soon", "mininterval": 1e12)"), "7"}));
  std::vector<std::string> kept;
  for (const auto& a : manager->adList) kept.push_back(a->id);
  // Survivors keep the order of the bundle. "upper" stays because the scheme is compared without
  // regard to case, "shell" falls because of the characters in its address, and the bare 7 is
  // skipped without spoiling its neighbours.
  EXPECT_EQ(kept, (std::vector<std::string>{"plain", "upper", "odd"}));
  const CrossPromoAd& odd = *manager->adList[2];
  EXPECT_EQ(odd.maxShowCount, 0) << "a fraction is no count";
  // A negative interval ends up as 1, the same floor that "show": 0 gets in the show rule test.
  EXPECT_EQ(odd.showInterval, 1);
  // Text where a number belongs reads as 0, so the advert itself is kept without a session limit.
  EXPECT_EQ(odd.minSessionTime, 0);
  EXPECT_EQ(odd.minIntervalTime, 0) << "out of range";
  EXPECT_EQ(hitsOf("/anon.gif"), 0) << "an advert without an id downloads nothing";
  EXPECT_EQ(manager->adHash["menu"].size(), 3u);
}

TEST_F(CrossPromoTest, TheShowRuleCountsChancesPerAdvert) {
  // Each row gives the members, the number of picks and the expected pattern. With max 2 and show
  // 3, picks 3 and 6 are shown; pick 9 would be due again, but the maximum of two shows is used
  // up, hence "..S..S...".
  struct Case {
    const char* name;
    const char* members;
    int picks;
    const char* seen;
  } cases[] = {
      {"no show member: every pick", "", 4, "SSSS"},
      {"show 0 counts as 1", R"("show": 0)", 3, "SSS"},
      {"max 2, show 1", R"("max": 2, "show": 1)", 4, "SS.."},
      {"max 2, show 3", R"("max": 2, "show": 3)", 9, "..S..S..."},
      {"a session too short", R"("minsession": 100000)", 3, "..."},
  };
  // launch() keeps the stored values, so each case takes a fresh id ("rule0", "rule1" and so on)
  // to start its counter from zero. A shared id would carry the chances of one case into the next.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launch();
    const std::string id = "rule" + std::to_string(n++);
    load(ads({ad(id, c.members)}));
    EXPECT_EQ(picks(manager, c.picks), c.seen);
    // The counter follows chances, not shows: the fourth case stores 9 after two shows, and the
    // short session stores 3 after none.
    EXPECT_EQ(engine::Prefs::getInt("CP_SHOWCOUNT_" + id), c.picks) << "every pick counts a chance";
  }
}

TEST_F(CrossPromoTest, TheCountersOutliveTheLaunch) {
  load(ads({ad("kept", R"("max": 2)")}));
  EXPECT_EQ(picks(manager, 1), "S");
  // This replaces the engine, the cache component and the manager, while the preferences and the
  // data folder stay. What the next picks know of the first show must therefore come from storage.
  launch();
  load(ads({ad("kept", R"("max": 2)")}));
  // One of the two allowed shows was spent before the relaunch, so a single "S" is left and the
  // other two picks are refused.
  EXPECT_EQ(picks(manager, 3), "S..") << "the second and last show";
  EXPECT_EQ(hitsOf("/kept.gif"), 1) << "the picture came from the cache";
}

TEST_F(CrossPromoTest, AClickIsCountedOpensTheLinkAndEndsAHiddenAdvert) {
  // The "@" in the child's placement ties it to the advert whose id follows, here "hidden", rather
  // than to a place on the screen.
  load(ads({ad("hidden", R"("hide": true)"),
            R"({"id": "child", "placement": "@hidden", "type": "messagebox", "url": ")" + url("/child.png") +
                R"(", "link": "https://games.example/child"})"}));
  std::shared_ptr<CrossPromoAd> shown = manager->GetAdForPlacement("menu");
  ASSERT_TRUE(shown);
  manager->ClickAd(shown);
  EXPECT_EQ(engine::Prefs::getInt("CP_CLICKCOUNT_hidden"), 1);
  EXPECT_EQ(opened, std::vector<std::string>{"https://games.example/hidden"});
  EXPECT_EQ(events("CrossPromoLinkOpened"), 1);
  // "hide" takes effect through the stored click count: the advert was offered before the click,
  // and from a count of 1 on it is refused.
  EXPECT_EQ(picks(manager, 3), "...") << "clicked once, never again";

  // The child is taken straight from adList because it is not filed under "menu"; index 1 is its
  // position in the bundle.
  manager->ClickAd(manager->adList[1]);
  EXPECT_EQ(engine::Prefs::getInt("CP_CLICKCOUNT_child"), 1);
  EXPECT_EQ(engine::Prefs::getInt("CP_CLICKCOUNT_hidden"), 2) << "a linked advert's click counts for its parent";
}

TEST_F(CrossPromoTest, AdvertsFollowTheLocation) {
  // Locales are a comma-separated list of country codes, each optionally narrowed by a region
  // after a slash. The trailing comma in "JP," leaves an empty entry that matches any location, so
  // Germany passes. An empty code makes load() report a failed detection, which fails a need list
  // but does not trigger a skip list.
  struct Case {
    const char* name;
    const char* members;
    const char* code;
    const char* region;
    bool kept;
  } cases[] = {
      {"need US,CA: US", R"("needLocales": "US,CA")", "US", "Texas", true},
      {"need US,CA: CA", R"("needLocales": "US,CA")", "CA", "", true},
      {"need US,CA: DE", R"("needLocales": "US,CA")", "DE", "", false},
      {"skip California: Californian", R"("skipLocales": "US/California")", "US", "California", false},
      {"skip California: Texan", R"("skipLocales": "US/California")", "US", "Texas", true},
      {"a trailing comma matches all", R"("needLocales": "JP,")", "DE", "", true},
      {"need, detection failed", R"("needLocales": "DE")", "", "", false},
      {"skip, detection failed", R"("skipLocales": "DE")", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launch();
    // "everywhere" has no locale members and is the control: a count of 1 means that the local
    // advert was filtered out, while 0 would mean that nothing was loaded at all.
    load(ads({ad("local", c.members), ad("everywhere")}), c.code, c.region);
    EXPECT_EQ(manager->adList.size(), c.kept ? 2u : 1u);
  }
}

TEST_F(CrossPromoTest, OnlySupportedAdvertsWithCachedMediaAreOffered) {
  for (const char* type : {"gif", "messagebox"}) EXPECT_TRUE(CrossPromotionManager::IsSupportedOnThisPlatform(type));
  // The type is matched exactly, so "GIF" in capitals is refused like an unknown type.
  for (const char* type : {"mp4", "GIF", ""}) EXPECT_FALSE(CrossPromotionManager::IsSupportedOnThisPlatform(type));
  load(ads({ad("video", R"("type": "mp4", "placement": "videos")"),
            ad("gone", R"("placement": "broken", "url": ")" + url("/missing.png") + "\"")}));
  // The path ends in .gif although the type is mp4, because ad() builds the address from the id
  // and only the type and placement were overridden.
  EXPECT_EQ(hitsOf("/video.gif"), 0) << "an unsupported type downloads nothing";
  EXPECT_EQ(manager->GetAdForPlacement("videos"), nullptr);
  // Being filed in adHash does not make an advert available; GetAdForPlacement() also wants its
  // media in the cache, which the 404 prevented.
  ASSERT_EQ(manager->adHash["broken"].size(), 1u) << "a failed download stays filed";
  EXPECT_EQ(manager->GetAdForPlacement("broken"), nullptr) << "and is never shown";
  EXPECT_EQ(manager->GetAdForPlacement("elsewhere"), nullptr);
}

TEST_F(CrossPromoTest, NothingLoadsBeforeTheLocationIsKnown) {
  // The steps of load() are done by hand here, because load() would answer the location at once
  // and hide the waiting state.
  auto doc = JSONIO::parseJsonWithoutExceptions(ads({ad("waiting")}), false);
  bundle->json = *doc;
  manager->LoadCrossPromoAdsFromPrefs(bundle);
  frames(30);
  EXPECT_FALSE(manager->isLoadingAds);
  EXPECT_EQ(hitsOf("/waiting.gif"), 0);
  // A failed detection counts as an answer too, and releases the adverts that were held back.
  manager->CountryDetectionFailed();
  frames(1);
  settle();
  // The flag is still true after settle() has drained the downloads, so it tells that loading has
  // begun, not that it is under way.
  EXPECT_TRUE(manager->isLoadingAds);
  EXPECT_EQ(manager->adHash["menu"].size(), 1u);
}

TEST_F(CrossPromoTest, AMessageBoxAdvertOpensItsLinkOnlyFromItsOwnButton) {
  // The universal placement is the fallback for ShowPendingMessageboxAd() when no linked advert is
  // pending, which is why the box opens without any placement being picked first.
  const std::string box1 = R"({"id": "box", "placement": "%%universal%%", "type": "messagebox", "url": ")" +
                           url("/box.png") + R"(", "link": "https://games.example/box", "title": "Try Bubblepop",
                           "description": "Our other game.", "detail": "Show me"})";
  load(ads({box1}));
  manager->ShowPendingMessageboxAd();
  frames(2);
  ASSERT_TRUE(box->isOpen());
  const std::shared_ptr<MessageBoxView>& view = box->_shownView();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->getFinalTitle(), "Try Bubblepop");
  EXPECT_EQ(view->getFinalContent(), "Our other game.");
  // The fixture's own button comes first and the advert's "detail" is appended after it, so index
  // 0 declines and index 1 opens the link. The presses below depend on this order.
  EXPECT_EQ(view->customButtons, (std::vector<std::string>{"Not now", "Show me"}));
  EXPECT_TRUE(view->image) << "the cached picture";
  EXPECT_EQ(engine::Prefs::getInt("CP_SHOWCOUNT_box"), 1);
  box->OnCustomButtonPressed(0);  // "Not now", the back key's button
  frames(2);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(engine::Prefs::getInt("CP_CLICKCOUNT_box"), 0);

  // The advert has no maximum and declining does not use it up, so the same box opens a second
  // time.
  manager->ShowPendingMessageboxAd();
  frames(2);
  ASSERT_TRUE(box->isOpen());
  box->OnCustomButtonPressed(1);
  frames(2);
  EXPECT_EQ(opened, std::vector<std::string>{"https://games.example/box"});
  EXPECT_EQ(engine::Prefs::getInt("CP_CLICKCOUNT_box"), 1);
}

TEST_F(CrossPromoTest, ALinkedMessageBoxWaitsForItsParentToShow) {
  load(ads({ad("parent"), R"({"id": "linked", "placement": "@parent", "type": "messagebox", "url": ")" +
                              url("/linked.png") + R"(", "title": "More", "description": "d", "detail": "Go"})"}));
  manager->ShowPendingMessageboxAd();
  frames(2);
  EXPECT_FALSE(box->isOpen()) << "nothing pending and no universal advert";
  std::shared_ptr<CrossPromoAd> parent = manager->GetAdForPlacement("menu");
  ASSERT_TRUE(parent);
  // This files the message box whose placement is "@parent" as pending; it opens at the next
  // ShowPendingMessageboxAd(), not here.
  manager->CheckLinkedPlacements(*parent);
  ASSERT_TRUE(manager->pendingMessageboxAd);
  manager->ShowPendingMessageboxAd();
  frames(2);
  ASSERT_TRUE(box->isOpen());
  EXPECT_EQ(box->_shownView()->getFinalTitle(), "More");
  // Showing the box clears the pending advert, so a later call does not repeat it.
  EXPECT_FALSE(manager->pendingMessageboxAd);
}


TEST_F(CrossPromoTest, TheStorePageOpensOnlyAsAWebPage) {
  CrossPromoManager* facade = makeComponent<CrossPromoManager>("Facade", [this](CrossPromoManager& f) {
    f.androidPageUrlDyn.bundle = engine::Ref<PrefsBundle>(bundle);
    f.androidPageUrlDyn.key = "storePage";
    f.androidPageUrlDyn.defaultValue = "https://games.example/all";
  });
  // The bundle holds no "storePage" yet, so the default address is used.
  EXPECT_TRUE(facade->showCrossPromoNews());
  for (const char* remote : {"file:///etc/passwd", "javascript:alert(1)", "https://games.example/a b"}) {
    bundle->json = engine::JSONNode::object();
    bundle->json.set("storePage", remote);
    // The dynamic address reads the bundle's parameters, so they are refreshed after the document
    // is replaced; otherwise the loop would not be testing the new value.
    bundle->updateParamizer();
    EXPECT_FALSE(facade->showCrossPromoNews()) << remote;
  }
  // The single entry comes from the first call: a refused remote address is neither opened nor
  // replaced by the default.
  EXPECT_EQ(opened, std::vector<std::string>{"https://games.example/all"});

  engine::GameObject* button = engine::GameObject::create("MoreGames");
  // The button starts inactive and the badge active, the reverse of what is expected below, so
  // both checks prove that the activator changed something.
  button->setActive(false);
  engine::Text* badge = engine::GameObject::create("Badge")->addComponent<engine::Text>();
  makeComponent<CrossPromoNewsActivator>("Activator", [&](CrossPromoNewsActivator& a) {
    a.target = engine::Ref<engine::GameObject>(button);
    a.number = engine::Ref<engine::Text>(badge);
  });
  EXPECT_TRUE(button->activeSelf());
  EXPECT_FALSE(badge->gameObject()->activeSelf()) << "nothing unread";
}

}  // namespace
}  // namespace crosspromotest
