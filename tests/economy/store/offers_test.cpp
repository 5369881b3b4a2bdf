// The cash offers outside the store: the currency offer widgets (one package, or several in
// turn) and when their visibility manager shows them, the bundle promotion paced by its usage
// limiter, the stand-alone offer's delivery and the ad-removal dialog's rules.
#include <algorithm>
#include <fstream>
#include <map>

#include "contracts/PlayStatistics.h"
#include "economy/StaticCommodity.h"
#include "economy/store/StoreFixture.h"
#include "economy/store/Storefronts.h"
#include "economy/store/cash/BooleanStoreProduct.h"
#include "economy/store/cash/BundleStoreProduct.h"
#include "economy/store/cash/CashStorefront.h"
#include "economy/store/cash/CurrencyStoreProduct.h"
#include "economy/store/offers/BundleStoreProductPromo.h"
#include "economy/store/offers/CashProductSingleOffer.h"
#include "economy/store/offers/CurrencyStoreProductMultiOffer.h"
#include "economy/store/offers/CurrencyStoreProductSingleOfferVisibilityManager.h"
#include "economy/store/offers/RemoveAdsOfferDialog.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/services/Services.h"
#include "framework/data/GameplayStatLimitter.h"
#include "framework/data/JSONParamizer.h"
#include "framework/data/PrefsBundle.h"
#include "services/InterstitialAds.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialogs.h"
#include "ui/PurchaseSheet.h"

using namespace engine;

namespace storetest {

namespace {

// Play statistics that count runs as the test says, and keep the limiters' uses.
struct Stats : contracts::PlayStatistics {
  int runs = 0;
  std::map<std::string, std::pair<float, int>> limits;
  float _totalUseTime() override { return 0; }
  float _totalGameplayTime() const override { return 0; }
  int32_t _totalGameplays() const override { return runs; }
  int32_t _totalSessions() const override { return 0; }
  double _realtimeSinceFirstRun() const override { return 0; }
  bool recorded() const override { return true; }
  bool loadLimit(GameplayStatLimitter& l) override {
    if (auto it = limits.find(l.limitId); it != limits.end()) std::tie(l.lastTime, l.repeatedTimes) = it->second;
    return true;
  }
  bool saveLimit(const GameplayStatLimitter& l) override {
    limits[l.limitId] = {l.lastTime, l.repeatedTimes};
    return true;
  }
};

GameplayStatLimitter fromRun(const char* id, float first, float again = 0) {
  GameplayStatLimitter l;
  l.limitId = id;
  l.limitType = GameplayStatLimitter::LimitType::GAMEPLAYS;
  l.firstTimeLimit = first;
  l.againLimit = again;
  return l;
}

}  // namespace

class OffersTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    statistics = std::make_unique<ScopedContract<contracts::PlayStatistics>>(&stats);
    InterstitialAds::clear();
    // Tiles with a title, as the shipped ones have.
    std::ofstream(content / "templates" / "tile_titled_coins.json") << R"({"objects": [{"name": "Coins",
      "components": [{"type": "RectTransform"}, {"type": "CurrencyStoreProduct", "productTitle": "Coins/Title"}],
      "children": [{"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})";
    std::ofstream(content / "templates" / "tile_titled_bundle.json") << R"({"objects": [{"name": "Bundle",
      "components": [{"type": "RectTransform"}, {"type": "BundleStoreProduct", "productTitle": "Bundle/Title",
      "purchaseInfoView": {"title": "${title}"}}],
      "children": [{"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})";
    make<StaticCommodity>("Cash");
    coins->unit.name = "coin";
    coins->unit.namePlural = "coins";
    service.list = {{"small", "Small", "0,99 €", 0.99},       {"medium", "Medium", "4,99 €", 4.99},
                    {"large", "Large", "9,99 €", 9.99},       {"noads", "No ads", "2,99 €", 2.99, false},
                    {"starter", "Starter", "5,99 €", 5.99, false}, {"noads_offer", "No ads!", "1,99 €", 1.99, false}};
    Services::install(ServiceSet{.purchases = &service});
    settings = make<PrefsBundle>("Settings", [](PrefsBundle& b) {
      b.storageName = "Settings";
      b.readOnAwake = true;
    });
    writeResource("cash", cat(R"({"items": [)", pack("small", 1, 100), ",", pack("medium", 5, 550), ",",
                              pack("large", 10, 1200), ",", R"({"storePrefab": "tile_feature", "title": "No ads",)",
                              cashPrice("noads", 3), R"(, "targetSetting": {"bundle": {"name": "Settings",
                              "type": "PrefsBundle"}, "key": "NoAds"}}, {"storePrefab": "tile_titled_bundle",
                              "title": "Starter", "productIDs": ["medium", "noads"],)",
                              cashPrice("starter", 6), "}]}"));
    store = makeStore<CashStorefront>("Cash store", "cash");
    store->rebuild();
  }
  void TearDown() override {
    Services::install(ServiceSet{});
    InterstitialAds::clear();
    statistics.reset();
    StoreTest::TearDown();
  }
  static std::string cashPrice(const char* id, float amount) {
    return cat(R"("cashPrice": {"target": {"name": "Cash", "type": "StaticCommodity"}, "amount": )", amount,
               R"(, "id": ")", id, R"("})");
  }
  static std::string pack(const char* id, float cashAmount, float coinAmount) {
    return cat(R"({"storePrefab": "tile_titled_coins", "title": ")", id, R"(", "description": "${amount_unit}", )",
               cashPrice(id, cashAmount), R"(, "packageAmount": )", price("Coins", coinAmount), "}");
  }
  // A widget with a title text on a new object; the object starts inactive.
  template <class T>
  T* widget(const char* name, const std::function<void(T&)>& configure) {
    GameObject* g = GameObject::create(name);
    g->setActive(false);
    T* w = g->template addComponent<T>();
    GameObject* t = GameObject::create("Title", g);
    w->productTitle = Ref<Text>(t->addComponent<Text>());
    w->storefront = Ref<CashStorefront>(store);
    configure(*w);
    return w;
  }
  // The stand-alone ad-removal offer, marking the store's own switch.
  CashProductSingleOffer* noAdsOffer(float amount = 2) {
    return make<CashProductSingleOffer>("Offer", [&](CashProductSingleOffer& o) {
      o.cashPrice = StaticCommodityValue(nullptr, amount);
      o.cashPrice.id = "noads_offer";
      o.markPurchasePrefsId = PrefsId(settings, "NoAds");
      o.purchaseCompleteMessage.title = "No more ads";
    });
  }
  bool noAds() { return PrefsId(settings, "NoAds").getBool(false); }

  Stats stats;
  std::unique_ptr<ScopedContract<contracts::PlayStatistics>> statistics;
  FakePurchases service;
  PrefsBundle* settings = nullptr;
  CashStorefront* store = nullptr;
};

// The rotation starts with the first package and comes back to it at the fourth enable; the
// widget mirrors the tile. An id the store does not sell as a package (a feature, a typo)
// leaves the widget without a product.
TEST_F(OffersTest, AMultiOfferRotatesThroughItsPackages) {
  auto* offer = widget<CurrencyStoreProductMultiOffer>("Multi", [](CurrencyStoreProductMultiOffer& o) {
    o.productIds = {"small", "medium", "large"};
  });
  const char* expected[] = {"small", "medium", "large", "small", "medium"};
  for (const char* id : expected) {
    SCOPED_TRACE(id);
    offer->gameObject()->setActive(true);
    EXPECT_EQ(offer->productId, id);
    ASSERT_TRUE(offer->currentProduct);
    EXPECT_EQ(offer->currentProduct.get(), store->getCashProductWithId(id));
    EXPECT_EQ(offer->_title(), id);
    offer->gameObject()->setActive(false);
  }

  for (const char* id : {"noads", "nothing", ""}) {
    SCOPED_TRACE(id);
    auto* single = widget<CurrencyStoreProductSingleOffer>("Single", [&](CurrencyStoreProductSingleOffer& o) {
      o.productId = id;
    });
    single->gameObject()->setActive(true);
    EXPECT_FALSE(single->currentProduct);
    EXPECT_EQ(single->_title(), "") << "nothing of it is shown";
    single->buy();
    EXPECT_TRUE(service.started.empty());
  }
}

// The store builds its tiles again when it opens: the widget buys through the new tile, so the
// delivery is the store's, once, and the started purchase hides the offer.
TEST_F(OffersTest, AnOfferBuysThroughTheStoresTileAndHidesAfterwards) {
  auto* offer = widget<CurrencyStoreProductSingleOffer>("Single", [](CurrencyStoreProductSingleOffer& o) {
    o.productId = "medium";
  });
  GameObject* holder = GameObject::create("Holder");
  holder->setActive(false);
  auto* manager = holder->addComponent<CurrencyStoreProductSingleOfferVisibilityManager>();
  manager->singleOffer = Ref<CurrencyStoreProductSingleOffer>(offer);
  manager->visibilityRoot = Ref<GameObject>(offer->gameObject());
  manager->dynamicShowFrequency.defaultValue = 1;
  Storefronts* fronts = make<Storefronts>("Fronts", [&](Storefronts& f) { f.stores.emplace_back(store); });
  frames(1);
  ASSERT_EQ(fronts->stores.size(), 1u);
  holder->setActive(true);
  ASSERT_TRUE(offer->gameObject()->activeSelf());
  int started = 0;
  Subscription heard = offer->purchaseStartedEvent.addListener([&] { ++started; });

  store->rebuild();  // the player opened the store meanwhile
  frames(1);
  offer->buy();
  EXPECT_EQ(service.started, std::vector<std::string>{"medium"});
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(offer->gameObject()->activeSelf()) << "hidden once the purchase started";
  EXPECT_EQ(offer->currentProduct.get(), store->getCashProductWithId("medium"));
  EXPECT_TRUE(service.complete("medium", "t1"));
  EXPECT_EQ(coins->amount, 650);
  EXPECT_TRUE(service.complete("medium", "t1"));
  EXPECT_EQ(coins->amount, 650) << "delivered once";

  // Without a purchase service nothing is started and the offer stays.
  holder->setActive(false);
  holder->setActive(true);
  Services::install(ServiceSet{});
  offer->buy();
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(offer->gameObject()->activeSelf());
}

// Which enables show the offer's root, by the stored switch, the frequency, showAlways and the
// "only after an interstitial" switch.
TEST_F(OffersTest, TheVisibilityManagerShowsByFrequencyAndSwitches) {
  struct Case {
    const char* name;
    bool enabled;
    int frequency;
    bool always;
    bool onlyAfterInterstitial;
    const char* shown;        // eight enables: 1 shown, 0 hidden
    bool afterInterstitial;   // shown after an interstitial that follows the eighth
  };
  const Case cases[] = {
      {"every third", true, 3, false, false, "10010010", false},
      {"every time", true, 1, false, false, "11111111", true},
      {"frequency 0", true, 0, false, false, "00000000", false},
      {"frequency -1", true, -1, false, false, "00000000", false},
      {"switched off", false, 3, false, false, "00000000", false},
      {"always, frequency 0", true, 0, true, false, "11111111", true},
      {"always, switched off", false, 3, true, false, "11111111", true},
      {"only after an interstitial", true, 3, false, true, "00000000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* offer = widget<CurrencyStoreProductSingleOffer>("Single", [](CurrencyStoreProductSingleOffer& o) {
      o.productId = "small";
    });
    GameObject* holder = GameObject::create("Holder");
    holder->setActive(false);
    auto* manager = holder->addComponent<CurrencyStoreProductSingleOfferVisibilityManager>();
    manager->singleOffer = Ref<CurrencyStoreProductSingleOffer>(offer);
    manager->visibilityRoot = Ref<GameObject>(offer->gameObject());
    manager->dynamicEnabled.defaultValue = c.enabled;
    manager->dynamicShowFrequency.defaultValue = c.frequency;
    manager->dynamicShowOnlyAfterInterstitial.defaultValue = c.onlyAfterInterstitial;
    manager->showAlways = c.always;
    std::string shown;
    for (int i = 0; i < 8; ++i) {
      holder->setActive(false);
      EXPECT_FALSE(offer->gameObject()->activeSelf()) << "hidden when the manager is";
      holder->setActive(true);
      shown += offer->gameObject()->activeSelf() ? '1' : '0';
    }
    EXPECT_EQ(shown, c.shown);
    LogCapture log;
    InterstitialAds::recordView({});
    EXPECT_EQ(offer->gameObject()->activeSelf(), c.afterInterstitial);
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const LogCapture::Line& l) { return l.text.find("Interstitial Shown!") != std::string::npos; }),
              1)
        << "heard by this manager only";
    Object::destroyImmediate(holder);
    Object::destroyImmediate(offer->gameObject());
  }

  // An offer whose package the store does not sell never shows an empty widget.
  auto* lost = widget<CurrencyStoreProductSingleOffer>("Lost", [](CurrencyStoreProductSingleOffer& o) {
    o.productId = "nothing";
  });
  GameObject* holder = GameObject::create("Holder");
  holder->setActive(false);
  auto* manager = holder->addComponent<CurrencyStoreProductSingleOfferVisibilityManager>();
  manager->singleOffer = Ref<CurrencyStoreProductSingleOffer>(lost);
  manager->visibilityRoot = Ref<GameObject>(lost->gameObject());
  manager->showAlways = true;
  holder->setActive(true);
  EXPECT_FALSE(lost->gameObject()->activeSelf());
}

// The promotion shows from the second run on (asked without counting a use), mirrors the
// bundle, opens its contents box; without a target, or once the bundle is owned, it shows
// nothing.
TEST_F(OffersTest, TheBundlePromotionShowsWhenItsLimiterAllows) {
  auto makePromo = [&](const char* target) {
    GameObject* g = GameObject::create("Promo");
    g->setActive(false);
    GameObject* root = GameObject::create("Root", g);
    auto* promo = g->addComponent<BundleStoreProductPromo>();
    promo->hideRoot = Ref<GameObject>(root);
    promo->title = Ref<Text>(GameObject::create("Title", root)->addComponent<Text>());
    promo->targetStore = Ref<CashStorefront>(store);
    promo->targetProductId = target;
    promo->limitter = fromRun("promo", 2);
    g->setActive(true);
    frames(1);
    return promo;
  };
  BundleStoreProductPromo* promo = makePromo("starter");
  ASSERT_TRUE(promo->targetProduct);
  EXPECT_EQ(promo->title->text(), "Starter");
  for (int runs : {0, 1, 2, 3, 2}) {
    SCOPED_TRACE(runs);
    stats.runs = runs;
    promo->gameObject()->setActive(false);
    promo->gameObject()->setActive(true);
    EXPECT_EQ(promo->hideRoot->activeSelf(), runs >= 2);
  }
  EXPECT_EQ(stats.limits.count("promo"), 0u) << "showing counts no use";

  promo->showPurchaseInfo();
  ASSERT_TRUE(box->isOpen());
  EXPECT_EQ(box->_shownView()->getFinalTitle(), "Starter");
  promo->buy();
  EXPECT_EQ(service.started, std::vector<std::string>{"starter"});

  service.owned = {"starter"};
  promo->gameObject()->setActive(false);
  promo->gameObject()->setActive(true);
  EXPECT_FALSE(promo->hideRoot->activeSelf()) << "an owned bundle is not promoted";

  for (const char* target : {"nothing", "medium"}) {
    SCOPED_TRACE(target);
    BundleStoreProductPromo* none = makePromo(target);
    EXPECT_FALSE(none->targetProduct);
    EXPECT_EQ(none->title->text(), "") << "draws nothing";
    EXPECT_FALSE(none->hideRoot->activeSelf());
  }
}

// The stand-alone offer delivers through Storefronts: the mark is set and flagged, its message
// opens and its listeners hear it; a price of 0, a switched-off offer or a missing mark deliver
// nothing. The store's feature tile reads the same mark as owned.
TEST_F(OffersTest, TheStandAloneOfferDeliversItsMarkOnce) {
  struct Case {
    const char* name;
    float amount;
    bool enabled;
    bool hasMark;
    bool delivered;
  };
  const Case cases[] = {
      {"priced", 2, true, true, true},
      {"free", 0, true, true, false},
      {"switched off", 2, false, true, false},
      {"without a mark", 2, true, false, false},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrefsId(settings, "NoAds").setBool(false);
    while (box->isOpen()) box->OnOkPressed();
    CashProductSingleOffer* offer = noAdsOffer(c.amount);
    offer->setEnabled(c.enabled);
    if (!c.hasMark) offer->markPurchasePrefsId = PrefsId();
    int heard = 0;
    offer->onPurchaseComplete.addPermanentListener([&] { ++heard; });
    Storefronts* fronts = make<Storefronts>("Fronts", [&](Storefronts& f) {
      f.stores.emplace_back(store);
      f.individualHandlers.emplace_back(offer->gameObject());
    });
    frames(1);
    EXPECT_EQ(service.complete("noads_offer", cat("t", ++run)), c.delivered);
    EXPECT_EQ(noAds(), c.delivered);
    EXPECT_EQ(heard, c.delivered ? 1 : 0);
    EXPECT_EQ(box->isOpen(), c.delivered);
    if (c.delivered) {
      EXPECT_EQ(box->_shownView()->getFinalTitle(), "No more ads");
      EXPECT_TRUE(settings->changed) << "flagged for writing";
      auto* tile = dynamic_cast<BooleanStoreProduct*>(store->getCashProductWithId("noads"));
      ASSERT_TRUE(tile);
      EXPECT_TRUE(tile->isOwned()) << "the store's tile shares the mark";
      LogCapture log;
      offer->buy();
      EXPECT_TRUE(log.contains(LogLevel::Warning, "owned already"));
      EXPECT_TRUE(service.started.empty()) << "not bought twice";
    }
    Object::destroyImmediate(fronts->gameObject());
    Object::destroyImmediate(offer->gameObject());
  }
}

// The dialog shows only when every rule allows; the limiter is asked last, so a refusal of an
// earlier rule counts no use. Once shown, the again limit spaces it by five runs.
TEST_F(OffersTest, TheRemoveAdsDialogShowsOnlyWhenEveryRuleAllows) {
  CashProductSingleOffer* offer = noAdsOffer();
  auto makeDialog = [&] {
    auto* d = make<RemoveAdsOfferDialog>("Dialog", [&](RemoveAdsOfferDialog& d) {
      d.cashProductOffer = Ref<CashProductSingleOffer>(offer);
      d.viewLimit = fromRun("dialog", 3, 5);
      d.enabledDynamic = PrefsId(settings, "DialogOn");
    });
    d->gameObject()->setActive(false);
    return d;
  };
  struct Case {
    const char* name;
    int runs;
    bool componentEnabled;
    const char* storedSwitch;  // "" none stored
    bool bought;
    bool interstitialAllows;
    bool shown;
  };
  const Case cases[] = {
      {"all allow", 3, true, "", false, true, true},
      {"switched on", 3, true, "on", false, true, true},
      {"component disabled", 3, false, "", false, true, false},
      {"stored switch off", 3, true, "off", false, true, false},
      {"already bought", 3, true, "", true, true, false},
      {"the interstitial refuses", 3, true, "", false, false, false},
      {"before the third run", 2, true, "", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stats.limits.clear();
    stats.runs = c.runs;
    InterstitialAds::clear();
    if (!c.interstitialAllows) InterstitialAds::recordView({.allowsNoAdsOffer = false});
    PrefsId(settings, "NoAds").setBool(c.bought);
    if (*c.storedSwitch) PrefsId(settings, "DialogOn").setBool(std::string(c.storedSwitch) == "on");
    else settings->_prefs()->removeValue("DialogOn");
    RemoveAdsOfferDialog* dialog = makeDialog();
    dialog->setEnabled(c.componentEnabled);
    EXPECT_EQ(dialog->showIfNeeded(), c.shown);
    EXPECT_EQ(dialog->gameObject()->activeSelf(), c.shown);
    EXPECT_EQ(stats.limits.count("dialog"), c.shown ? 1u : 0u) << "a use only for a showing";
    Object::destroyImmediate(dialog->gameObject());
  }

  // Shown at the third run, then again from the eighth.
  PrefsId(settings, "NoAds").setBool(false);
  settings->_prefs()->removeValue("DialogOn");
  InterstitialAds::clear();
  stats.limits.clear();
  RemoveAdsOfferDialog* dialog = makeDialog();
  std::string shown;
  for (int runs = 1; runs <= 13; ++runs) {
    stats.runs = runs;
    shown += dialog->showIfNeeded() ? '1' : '0';
    dialog->hide();
  }
  EXPECT_EQ(shown, "0010000100001");
}

// While the purchase sheet asks, the ad-removal question does not come on top and counts no
// use; once the player has answered it shows.
TEST_F(OffersTest, TheRemoveAdsDialogStaysClosedWhileAPurchaseIsAsked) {
  auto* sheet = make<PurchaseSheet>("Sheet");
  CashProductSingleOffer* offer = noAdsOffer();
  auto* dialog = make<RemoveAdsOfferDialog>("Dialog", [&](RemoveAdsOfferDialog& d) {
    d.cashProductOffer = Ref<CashProductSingleOffer>(offer);
    d.viewLimit = fromRun("dialog", 0);
  });
  dialog->gameObject()->setActive(false);
  std::vector<bool> answers;
  sheet->present({"small", "Small", "0,99 €", 0.99, true}, [&](bool buy) { answers.push_back(buy); });
  EXPECT_FALSE(dialog->showIfNeeded());
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  EXPECT_EQ(stats.limits.count("dialog"), 0u) << "no use counted";
  sheet->cancel();
  ASSERT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(dialog->showIfNeeded());
  EXPECT_TRUE(dialog->gameObject()->activeSelf());
}

// One question at a time: behind another dialog it waits for its turn, open it is not asked
// again; once the offer is delivered it closes and never shows again.
TEST_F(OffersTest, TheRemoveAdsDialogWaitsItsTurnAndEndsWithTheDelivery) {
  make<ModalDialogs>("Dialogs");
  GameObject* other = GameObject::create("Other");
  other->setActive(false);
  other->addComponent<ModalDialog>();
  CashProductSingleOffer* offer = noAdsOffer();
  auto* dialog = make<RemoveAdsOfferDialog>("Dialog", [&](RemoveAdsOfferDialog& d) {
    d.cashProductOffer = Ref<CashProductSingleOffer>(offer);
    d.viewLimit = fromRun("dialog", 0);
  });
  dialog->gameObject()->addComponent<ModalDialog>();
  dialog->gameObject()->setActive(false);
  offer->onPurchaseComplete.addPermanentListener([dialog] { dialog->completedPurchase(); });
  int removed = 0;
  dialog->onAdsRemoved.addPermanentListener([&] { ++removed; });
  make<Storefronts>("Fronts", [&](Storefronts& f) { f.individualHandlers.emplace_back(offer->gameObject()); });
  frames(1);

  other->setActive(true);
  EXPECT_TRUE(dialog->showIfNeeded());
  EXPECT_FALSE(dialog->gameObject()->activeSelf()) << "waits behind the open dialog";
  other->setActive(false);
  EXPECT_TRUE(dialog->gameObject()->activeSelf()) << "its turn";
  EXPECT_FALSE(dialog->showIfNeeded()) << "open already";

  EXPECT_TRUE(service.complete("noads_offer", "t1"));
  EXPECT_EQ(removed, 1);
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  for (int runs : {3, 10, 100}) {
    stats.runs = runs;
    EXPECT_FALSE(dialog->showIfNeeded()) << runs;
  }

  // Bought in the store while it waited: at its turn it stays closed.
  PrefsId(settings, "NoAds").setBool(false);
  other->setActive(true);
  EXPECT_TRUE(dialog->showIfNeeded());
  PrefsId(settings, "NoAds").setBool(true);
  other->setActive(false);
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
}

}  // namespace storetest
