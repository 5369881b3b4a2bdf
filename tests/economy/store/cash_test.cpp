// The cash store: package multipliers and bonus percentages, visibility switches, the buy
// button and the purchase service's price texts, and the delivery of completed purchases
// (once per purchase, bundles without end loops, unknown contents logged).
#include "economy/StaticCommodity.h"
#include "economy/displays/StaticCommodityValueDisplay.h"
#include "economy/store/Storefronts.h"
#include "economy/store/StoreFixture.h"
#include "economy/store/cash/BooleanStoreProduct.h"
#include "economy/store/cash/BundleStoreProduct.h"
#include "economy/store/cash/CashItemProduct.h"
#include "economy/store/cash/CashStorefront.h"
#include "economy/store/cash/CurrencyStoreProduct.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/services/Services.h"
#include "framework/data/PrefsBundle.h"
#include "framework/data/PrefsId.h"

using namespace engine;

namespace storetest {

class CashTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    cash = make<StaticCommodity>("Cash");
    coins->unit.name = "coin";
    coins->unit.namePlural = "coins";
    service.list = {{"small", "Small", "0,99 €", 0.99}, {"medium", "Medium", "4,99 €", 4.99},
                    {"large", "Large", "9,99 €", 9.99}, {"noads", "No ads", "2,99 €", 2.99},
                    {"starter", "Starter", "5,99 €", 5.99}, {"loop", "Loop", "1,99 €", 1.99}};
    Services::install(ServiceSet{.purchases = &service});
  }
  void TearDown() override {
    Services::install(ServiceSet{});
    StoreTest::TearDown();
  }
  static std::string coinPack(const char* id, float cashAmount, float coinAmount) {
    return cat(R"({"storePrefab": "tile_coins", "description": "${amount_unit}", "percentageInfo": "+${percentage}%",
                   "cashPrice": {"target": {"name": "Cash", "type": "StaticCommodity"}, "amount": )",
               cashAmount, R"(, "id": ")", id, R"("}, "packageAmount": )", price("Coins", coinAmount), "}");
  }
  static std::string bundle(const char* id, const char* contents) {
    return cat(R"({"storePrefab": "tile_bundle", "productIDs": )", contents,
               R"(, "cashPrice": {"target": {"name": "Cash", "type": "StaticCommodity"}, "amount": 1, "id": ")", id,
               R"("}})");
  }
  CashStorefront* makeCashStore(const std::string& name, const std::string& items) {
    writeResource(name, cat(R"({"items": [)", items, "]}"));
    auto* store = makeStore<CashStorefront>(name, name);
    store->rebuild();
    return store;
  }
  CurrencyStoreProduct* pack(CashStorefront* store, const char* id) {
    return dynamic_cast<CurrencyStoreProduct*>(store->getCashProductWithId(id));
  }
  // Storefronts over the stores, started (its delivery handler installed).
  Storefronts* makeStorefronts(std::vector<Storefront*> stores, std::vector<GameObject*> handlers = {}) {
    auto* s = make<Storefronts>("Storefronts", [&](Storefronts& f) {
      for (Storefront* store : stores) f.stores.emplace_back(store);
      for (GameObject* h : handlers) f.individualHandlers.emplace_back(h);
    });
    frames(1);
    return s;
  }

  StaticCommodity* cash = nullptr;
  FakePurchases service;
};

// Packages of 100, 550 and 1200 coins at 1, 5 and 10: no bonus, 10 and 20 percent; twice the
// package (a campaign) makes even the smallest one 100 percent better than its plain rate.
TEST_F(CashTest, PackagesShowTheirBonusInStepsOfFive) {
  CashStorefront* store = makeCashStore("coins", coinPack("small", 1, 100) + "," + coinPack("medium", 5, 550) + "," +
                                                     coinPack("large", 10, 1200) + "," + coinPack("poor", 10, 900));
  struct Case {
    int multiplier;
    int handedMultiplier;  // kept within 1 to 4
    int small, medium, large, poor;
  };
  const Case cases[] = {{1, 1, 0, 10, 20, 0}, {2, 2, 100, 120, 140, 80}, {7, 4, 300, 340, 380, 260}, {0, 1, 0, 10, 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(cat("multiplier ", c.multiplier));
    store->activateCampaign(c.multiplier);
    EXPECT_EQ(pack(store, "small")->_multiplication(), c.handedMultiplier);
    EXPECT_EQ(pack(store, "medium")->handout()._amount(), 550 * c.handedMultiplier);
    EXPECT_EQ(pack(store, "small")->_percentage(), c.small);
    EXPECT_EQ(pack(store, "medium")->_percentage(), c.medium);
    EXPECT_EQ(pack(store, "large")->_percentage(), c.large);
    EXPECT_EQ(pack(store, "poor")->_percentage(), c.poor) << "a dearer rate than the base is no bonus";
    EXPECT_EQ(pack(store, "small")->percentageInfoRoot->activeSelf(), c.small >= 5);
    if (c.medium) {
      EXPECT_EQ(pack(store, "medium")->percentageInfoText->text(), cat("+", c.medium, "%"));
    }
  }
  store->deactivateCampaigns();
  EXPECT_EQ(pack(store, "large")->_percentage(), 20);
  EXPECT_EQ(pack(store, "large")->_description(), "1,200 coins") << "the description follows the handed-out amount";
}

// The buy button starts the purchase at the service, and the amount handed out is the one shown
// then, even when a campaign ends before the purchase completes (for that purchase only). A
// tile priced 0 never matches.
TEST_F(CashTest, AStartedPurchaseDeliversTheAmountShownWhenItStarted) {
  CashStorefront* store = makeCashStore("coins", coinPack("small", 1, 100) + "," + coinPack("free", 0, 100));
  makeStorefronts({store});
  ASSERT_TRUE(service.handler) << "Storefronts installed the delivery handler";
  store->activateCampaign(2);
  pack(store, "small")->buy();
  ASSERT_EQ(service.started, std::vector<std::string>{"small"});
  store->deactivateCampaigns();
  EXPECT_TRUE(service.complete("small", "t1"));
  EXPECT_EQ(coins->amount, 300) << "the doubled package";
  // The amount kept belongs to that purchase: one delivered without a start here (another
  // screen's offer, a purchase finished later) hands out the package as it is now.
  EXPECT_TRUE(service.complete("small", "t3"));
  EXPECT_EQ(coins->amount, 400) << "the plain package";
  EXPECT_FALSE(pack(store, "free")->isProduct("free"));
  EXPECT_FALSE(service.complete("free", "t2"));
  EXPECT_EQ(coins->amount, 400);
  // Without a purchase service the button only logs.
  Services::install(ServiceSet{});
  LogCapture log;
  pack(store, "small")->buy();
  EXPECT_TRUE(log.contains(LogLevel::Warning, "no purchase service"));
  EXPECT_EQ(service.started.size(), 1u);
}

// A product listed by two stores and a stand-alone handler is delivered once per purchase, and
// a transaction handed over again is not delivered again. Each store that holds it tells its
// listeners once.
TEST_F(CashTest, APurchaseIsDeliveredOncePerTransaction) {
  CashStorefront* a = makeCashStore("a", coinPack("small", 1, 100));
  CashStorefront* b = makeCashStore("b", coinPack("small", 1, 100));
  // A stand-alone handler of the same product.
  writeResource("loose", cat(R"({"items": [)", coinPack("small", 1, 100), "]}"));
  CashStorefront* holder = makeCashStore("loose", coinPack("small", 1, 100));
  GameObject* loose = holder->productGrid->child(0);
  int heardA = 0, heardB = 0;
  a->purchaseCompletedNotification.addPermanentListener([&] { ++heardA; });
  b->purchaseCompletedNotification.addPermanentListener([&] { ++heardB; });
  Storefronts* fronts = makeStorefronts({a, b}, {loose});
  ASSERT_EQ(fronts->handlers.size(), 1u);
  EXPECT_TRUE(service.complete("small", "t1"));
  EXPECT_EQ(coins->amount, 200);
  EXPECT_EQ(heardA, 1);
  EXPECT_EQ(heardB, 1);
  EXPECT_TRUE(service.complete("small", "t1")) << "already delivered";
  EXPECT_EQ(coins->amount, 200);
  EXPECT_TRUE(service.complete("small", "t2"));
  EXPECT_EQ(coins->amount, 300);
  // Gone, Storefronts takes its handler off the service.
  Object::destroyImmediate(fronts->gameObject());
  EXPECT_FALSE(service.handler);
}

// A bundle delivers each content through its own tile; contents the service does not know are
// logged, a bundle that lists itself (or another bundle listing it back) does not loop, and the
// store holding them tells its listeners once for the whole bundle.
TEST_F(CashTest, BundlesDeliverTheirContentsOnceWithoutLooping) {
  auto* flags = make<PrefsBundle>("Flags", [](PrefsBundle& b) {
    b.storageName = "Flags";
    b.readOnAwake = true;
  });
  service.list.push_back({"back", "Back", "1,99 €", 1.99});
  CashStorefront* store = makeCashStore(
      "shop", coinPack("medium", 5, 550) + "," +
                  R"({"storePrefab": "tile_feature", "cashPrice": {"target": {"name": "Cash", "type": "StaticCommodity"},
                      "amount": 2.99, "id": "noads"}, "targetSetting": {"bundle": {"name": "Flags", "type": "PrefsBundle"},
                      "key": "NoAds"}})" +
                  "," + bundle("starter", R"(["medium", "noads", "ghost", "starter"])") + "," +
                  bundle("loop", R"(["back"])") + "," + bundle("back", R"(["loop", "medium"])"));
  int heard = 0;
  store->purchaseCompletedNotification.addPermanentListener([&] { ++heard; });
  makeStorefronts({store});
  {
    LogCapture log;
    EXPECT_TRUE(service.complete("starter", "t1"));
    EXPECT_TRUE(log.contains("BundleStoreProduct: Could not complete item delivery for item: ghost"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "starter lists itself"));
  }
  EXPECT_EQ(coins->amount, 650);
  EXPECT_TRUE(PrefsId(flags, "NoAds").getBool(false));
  EXPECT_EQ(heard, 1);
  {
    LogCapture log;
    EXPECT_TRUE(service.complete("loop", "t2"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "loop contains itself")) << "loop lists back, which lists loop";
  }
  EXPECT_EQ(coins->amount, 1200) << "back's coins, once";
  EXPECT_EQ(heard, 2);

  // A restore hands the bundle over again: what is owned for good comes back, the coins paid at
  // the purchase do not come twice.
  for (auto& p : service.list)
    if (p.id == "noads") p.consumable = false;
  PrefsId(flags, "NoAds").setBool(false);
  engine::CompletedPurchase restored{"starter", "t1-restored"};
  restored.restored = true;
  ASSERT_TRUE(service.handler && service.handler(restored));
  EXPECT_TRUE(PrefsId(flags, "NoAds").getBool(false));
  EXPECT_EQ(coins->amount, 1200);
}

// The price shown is the service's text for the product; without one, the amount with its unit.
TEST_F(CashTest, CashPricesShowTheServicesText) {
  cash->unit.namePlural = "dollars";
  GameObject* g = GameObject::create("Price");
  GameObject* label = GameObject::create("Label", g);
  auto* display = g->addComponent<StaticCommodityValueDisplay>();
  display->text = Ref<Text>(label->addComponent<Text>());
  StaticCommodityValue known(cash, 0.99f);
  known.id = "small";
  display->setTo(&known);
  EXPECT_EQ(display->text->text(), "0,99 €");
  StaticCommodityValue unknown(cash, 3);
  unknown.id = "elsewhere";
  display->setTo(&unknown);
  EXPECT_EQ(display->text->text(), "3");
}

// A tile whose visibility switch is off stays hidden each time the store opens.
TEST_F(CashTest, AVisibilitySwitchHidesATile) {
  auto* settings = make<PrefsBundle>("StoreSettings", [](PrefsBundle& b) {
    b.storageName = "StoreSettings";
    b.readOnAwake = true;
  });
  PrefsId(settings, "CashProductActive_medium").setBool(false);
  writeResource("coins", cat(R"({"items": [)", coinPack("small", 1, 100), ",", coinPack("medium", 5, 550), "]}"));
  auto* store = makeStore<CashStorefront>("coins", "coins", [&](CashStorefront& s) {
    s.settingsBundle = Ref<PrefsBundle>(settings);
    s.rebuildOnEnable = true;
  });
  EXPECT_TRUE(store->getCashProductWithId("small")->gameObject()->activeSelf());
  EXPECT_FALSE(store->getCashProductWithId("medium")->gameObject()->activeSelf());
  store->gameObject()->setActive(false);
  store->gameObject()->setActive(true);
  EXPECT_FALSE(store->getCashProductWithId("medium")->gameObject()->activeSelf());
}

}  // namespace storetest

namespace storetest {

// A feature bought with coins is paid once and owned for good; an item bought with real money
// is handed into its inventory once, and a repeated delivery of an item held already adds none.
TEST_F(CashTest, FeaturesAndItemsAreDeliveredOnce) {
  auto* flags = make<PrefsBundle>("Flags", [](PrefsBundle& b) {
    b.storageName = "Flags";
    b.readOnAwake = true;
  });
  Catalog* catalog = makeCatalog("Outfits", itemstest::catalogOf(R"({"id": "cape", "title": "Cape", "maxAmount": 1})"));
  Inventory* inv = makeInventory("OutfitInventory", catalog);
  GameObject* g = GameObject::create("Feature");
  g->setActive(false);
  auto* feature = g->addComponent<BooleanStoreProduct>();
  feature->currencyPrice = CurrencyValue(coins, 40);
  feature->targetSetting = PrefsId(flags, "Turbo");
  g->setActive(true);
  feature->purchase();
  EXPECT_EQ(coins->amount, 60);
  EXPECT_TRUE(feature->isOwned());
  {
    LogCapture log;
    feature->purchase();
    EXPECT_TRUE(log.contains(LogLevel::Error, "Error in logic, user already has this boolean value: "));
  }
  EXPECT_EQ(coins->amount, 60) << "an owned feature is not paid again";

  GameObject* t = GameObject::create("Cape");
  t->setActive(false);
  auto* cape = t->addComponent<CashItemProduct>();
  cape->itemId = "cape";
  cape->cashPrice = StaticCommodityValue(cash, 1.99f);
  cape->cashPrice.id = "cape";
  cape->targetInventory = Ref<Inventory>(inv);
  cape->sourceCatalog = Ref<Catalog>(catalog);
  t->setActive(true);
  EXPECT_TRUE(cape->isProduct("cape"));
  EXPECT_TRUE(cape->completePurchase({"cape", "t1"}));
  EXPECT_TRUE(cape->completePurchase({"cape", "t2"})) << "held already: delivered before";
  EXPECT_EQ(inv->getAmountOfItemsWithId("cape"), 1);
}

}  // namespace storetest

namespace storetest {

// The quick store opens on the tile of one product; an id it does not hold is warned about.
TEST_F(CashTest, TheQuickStoreOpensWithOneProduct) {
  writeResource("quick", cat(R"({"items": [)", coinPack("small", 1, 100), ",", coinPack("medium", 5, 550), "]}"));
  auto* quick = makeStore<QuickCashStorefront>("Quick", "quick");
  quick->rebuild();
  quick->getCashProduct("medium")->gameObject()->setActive(false);
  quick->gameObject()->setActive(false);
  EXPECT_TRUE(quick->openWith("medium"));
  EXPECT_TRUE(quick->gameObject()->activeSelf());
  EXPECT_TRUE(quick->getCashProduct("medium")->gameObject()->activeSelf());
  EXPECT_NE(quick->getCashProductAs<CurrencyStoreProduct>("small"), nullptr);
  EXPECT_EQ(quick->getCashProductAs<BooleanStoreProduct>("small"), nullptr);
  LogCapture log;
  EXPECT_FALSE(quick->openWith("ghost"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "QuickCashStorefrcashProductsnot found for: ghost"));
}

// A delivered package tells the store enabled most recently, else (that one gone) the store it
// sits in; the quick store closes when it is the one told.
TEST_F(CashTest, ADeliveredPackageTellsTheStoreEnabledLast) {
  writeResource("quick", cat(R"({"items": [)", coinPack("small", 1, 100), "]}"));
  auto* quick = makeStore<QuickCashStorefront>("Quick", "quick");
  quick->rebuild();
  CashStorefront* other = makeCashStore("coins", coinPack("medium", 5, 550));
  auto* small = quick->getCashProductAs<CurrencyStoreProduct>("small");
  ASSERT_TRUE(small);
  EXPECT_TRUE(small->completePurchase({"small", "t1"}));
  EXPECT_TRUE(quick->gameObject()->activeSelf()) << "the store enabled after it was told";

  Object::destroyImmediate(other->gameObject());
  EXPECT_TRUE(small->completePurchase({"small", "t2"}));
  EXPECT_FALSE(quick->gameObject()->activeSelf()) << "the later store gone, its own store was told";

  // Enabled again after a store made later, it is the one told.
  CashStorefront* later = makeCashStore("more", coinPack("large", 10, 1200));
  quick->gameObject()->setActive(true);
  EXPECT_TRUE(small->completePurchase({"small", "t3"}));
  EXPECT_FALSE(quick->gameObject()->activeSelf());
  EXPECT_TRUE(later->gameObject()->activeSelf());
}

}  // namespace storetest
