// The cash store: package multipliers and bonus percentages, visibility switches, the buy
// button and the purchase service's price texts, and the delivery of completed purchases
// (once per purchase, bundles without end loops, unknown contents logged).
#include <functional>

#include "economy/StaticCommodity.h"
#include "economy/displays/StaticCommodityValueDisplay.h"
#include "economy/store/CommodityStoreProduct.h"
#include "economy/store/ItemStoreProduct.h"
#include "economy/store/MultiValueStoreProduct.h"
#include "economy/store/Storefronts.h"
#include "economy/store/StoreFixture.h"
#include "economy/store/cash/BooleanStoreProduct.h"
#include "economy/store/cash/BundleStoreProduct.h"
#include "economy/store/cash/CashItemProduct.h"
#include "economy/store/cash/CashStorefront.h"
#include "economy/store/cash/CurrencyStoreProduct.h"
#include "economy/tiles/InventoryItemListing.h"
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
  {
    LogCapture log;
    EXPECT_FALSE(quick->openWith("ghost"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "QuickCashStorefrcashProductsnot found for: ghost"));
  }
  // A rebuild replaces the tiles: the store opens on the new one.
  quick->rebuild();
  EXPECT_TRUE(quick->openWith("medium"));
  EXPECT_FALSE(quick->getCashProduct("medium")->gameObject()->isDestroyPending());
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

namespace storetest {

// A store's tiles bought with coins bring none of the coins a purchase short of them waits for:
// its retry runs only when the coins' store delivers a real-money purchase, and then once.
TEST_F(CashTest, OnlyADeliveredRealMoneyPurchaseRunsAPendingRetry) {
  Catalog* catalog = makeCatalog("Outfits", itemstest::catalogOf(R"({"id": "cap", "title": "Cap", "maxAmount": 1})"));
  makeInventory("OutfitInventory", catalog);
  Commodity* energy = makeEnergy(1, 5);
  const std::string oneEnergy = R"({"target": {"name": "Energy", "type": "Commodity"}, "amount": 1})";
  CashStorefront* shop = makeCashStore(
      "shop", cat(R"({"storePrefab": "tile_item", "id": "cap", "price": )", price("Coins", 20),
                  R"(, "targetInventory": {"name": "OutfitInventory", "type": "Inventory"},
                      "sourceCatalog": {"name": "Outfits", "type": "Catalog"}},)",
                  R"({"storePrefab": "tile_commodity", "price": )", price("Coins", 10), R"(, "amount": )", oneEnergy,
                  "},", R"({"storePrefab": "tile_multi", "price": )", price("Coins", 10),
                  R"(, "items": {"values": [{"Type": "CommodityValue", "amount": 1,
                      "target": {"name": "Energy", "type": "Commodity"}}]}},)",
                  coinPack("small", 1, 100)));
  makeStorefronts({shop});
  frames(1);  // the tiles start: the item tile finds its item
  coins->store = Ref<CommodityStore>(shop);
  coins->notEnoughGoDirectlyToStore = true;
  int retries = 0;
  ASSERT_FALSE(cashier->tryToPurchase(CommodityValue(energy, 0), CurrencyValue(coins, 500), true, true, false, "Refill",
                                      nullptr, "", [&] { ++retries; }));
  ASSERT_EQ(shop->timesOpened, 1) << "short of coins, the coins' store opened";

  GameObject* grid = shop->productGrid.get();
  struct Case {
    const char* what;
    std::function<void()> buy;
  };
  const Case coinPurchases[] = {
      {"an item", [&] { shop->itemProducts.at(0)->purchase(); }},
      {"an amount", [&] { grid->getComponentInChildren<CommodityStoreProduct>()->purchase(); }},
      {"a set of values", [&] { grid->getComponentInChildren<MultiValueStoreProduct>()->purchase(); }},
  };
  for (const Case& c : coinPurchases) {
    const float before = coins->amount;
    c.buy();
    EXPECT_LT(coins->amount, before) << "bought: " << c.what;
    EXPECT_EQ(retries, 0) << "bought with coins: " << c.what;
  }
  EXPECT_EQ(coins->amount, 60);
  EXPECT_EQ(energy->amount, 3);

  ASSERT_TRUE(service.complete("small", "t1"));
  EXPECT_EQ(retries, 1) << "the coin pack delivered";
  ASSERT_TRUE(service.complete("small", "t2"));
  EXPECT_EQ(retries, 1) << "the retry ran once";
}

// A tile to get offers its item for real money when the quick store sells the item's product,
// at that product's price; its button opens the quick store on the product, and the delivered
// purchase hands the item out.
TEST_F(CashTest, ATileOffersItsItemForRealMoneyThroughTheQuickStore) {
  Catalog* catalog = makeCatalog("Outfits", itemstest::catalogOf(cat(
      R"({"id": "cape", "title": "Cape", "maxAmount": 1, "price": )", price("Coins", 500), "},",
      R"({"id": "hood", "title": "Hood", "maxAmount": 1, "price": )", price("Coins", 500), "},",
      R"({"id": "lite", "title": "Lite", "maxAmount": 1, "versionLimit": "LITE", "price": )", price("Coins", 500),
      "}")));
  Inventory* inv = makeInventory("OutfitInventory", catalog);
  auto product = [](const char* item, float amount) {
    return cat(R"({"storePrefab": "tile_cash_item", "itemId": ")", item,
               R"(", "cashPrice": {"target": {"name": "Cash", "type": "StaticCommodity"}, "amount": )", amount,
               R"(, "id": "outfit_)", item, R"("}, "targetInventory": {"name": "OutfitInventory", "type": "Inventory"},
                   "sourceCatalog": {"name": "Outfits", "type": "Catalog"}})");
  };
  writeResource("quick", cat(R"({"items": [)", product("cape", 1.99f), ",", product("lite", 0.99f), "]}"));
  service.list.push_back({"outfit_cape", "Cape", "1,99 €", 1.99, false});
  auto* quick = makeStore<QuickCashStorefront>("Quick", "quick");
  makeStorefronts({quick});
  quick->close();
  cashier->purchasedMessage.title = "${title}";
  cashier->purchasedMessage.content = "Yours, for ${price}.";

  auto makeTile = [&](const char* id, bool withStore, bool withPriceDisplay) {
    GameObject* g = GameObject::create(std::string("Tile_") + id);
    g->setActive(false);
    GameObject* button = GameObject::create("Cash", g);
    auto* tile = g->addComponent<InventoryItemListing>();
    tile->targetInventory = Ref<Inventory>(inv);
    tile->getWithCashButton = Ref<GameObject>(button);
    tile->getWithCashPriceProductIdTemplate = "outfit_${id}";
    if (withPriceDisplay) {
      auto* display = GameObject::create("Price", button)->addComponent<StaticCommodityValueDisplay>();
      display->text = Ref<Text>(display->gameObject()->addComponent<Text>());
      tile->getWithCashPriceDisplay = Ref<StaticCommodityValueDisplay>(display);
    }
    if (withStore) tile->quickCashStorefront = Ref<QuickCashStorefront>(quick);
    g->setActive(true);
    tile->setMode(InventoryItemListing::Mode::GET);
    tile->setItem(catalog->getItemWithId(id));
    return tile;
  };
  auto priceShown = [](InventoryItemListing* tile) {
    StaticCommodityValueDisplay* d = tile->getWithCashPriceDisplay.get();
    return d ? d->text->text() : std::string("(no display)");
  };
  struct Case {
    const char* id;
    bool store, display;
    bool shown;
    const char* price;
  };
  const Case cases[] = {
      {"cape", true, true, true, "1,99 €"},
      {"hood", true, true, false, ""},               // the quick store has no product for it
      {"hood", true, false, true, "(no display)"},   // without a price display nothing is looked up
      {"cape", false, true, false, ""},              // no quick store
      {"lite", true, true, false, ""},               // an item of another edition
  };
  for (const Case& c : cases) {
    InventoryItemListing* tile = makeTile(c.id, c.store, c.display);
    EXPECT_EQ(tile->getWithCashButton->activeSelf(), c.shown)
        << c.id << " store " << c.store << " display " << c.display;
    EXPECT_EQ(priceShown(tile), c.price) << c.id;
  }
  InventoryItemListing* preview = makeTile("cape", true, true);
  preview->setMode(InventoryItemListing::Mode::PREVIEW);
  preview->updateInfo();
  EXPECT_FALSE(preview->getWithCashButton->activeSelf()) << "a preview offers nothing";

  {
    LogCapture log;
    EXPECT_FALSE(makeTile("hood", true, false)->purchaseWithCash());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "hood has no real-money product outfit_hood"));
    EXPECT_FALSE(quick->gameObject()->activeSelf());
  }
  InventoryItemListing* cape = makeTile("cape", true, true);
  service.started.clear();
  ASSERT_TRUE(cape->purchaseWithCash());
  EXPECT_EQ(service.started, std::vector<std::string>{"outfit_cape"}) << "the purchase of the tile's product starts at once";
  EXPECT_FALSE(quick->gameObject()->activeSelf()) << "no store in between";
  EXPECT_FALSE(inv->hasItemWithId("cape")) << "nothing is handed out before the purchase completes";

  ASSERT_TRUE(service.complete("outfit_cape", "t1"));
  EXPECT_EQ(inv->getAmountOfItemsWithId("cape"), 1);
  EXPECT_EQ(cashier->purchasedMessage.getFinalTitle(), "Cape");
  EXPECT_EQ(cashier->purchasedMessage.getFinalContent(), "Yours, for 1,99 €.") << "the real-money price";
  EXPECT_FALSE(quick->gameObject()->activeSelf()) << "the quick store closes after its delivery";
  cape->updateInfo();
  EXPECT_EQ(cape->mode, InventoryItemListing::Mode::SELECT);
  EXPECT_FALSE(cape->getWithCashButton->activeSelf());
}

// A store enabled last but closed since is not the one told of a delivery: the package's own
// store is (a quick store closes when told).
TEST_F(CashTest, AClosedStoreIsNotToldOfADelivery) {
  writeResource("own", cat(R"({"items": [)", coinPack("small", 1, 100), "]}"));
  auto* own = makeStore<QuickCashStorefront>("Own", "own");
  own->rebuild();
  writeResource("left", cat(R"({"items": [)", coinPack("medium", 5, 550), "]}"));
  auto* left = makeStore<QuickCashStorefront>("Left", "left");
  left->close();
  ASSERT_EQ(Storefront::i(), left) << "enabled last";
  EXPECT_TRUE(own->getCashProductAs<CurrencyStoreProduct>("small")->completePurchase({"small", "t1"}));
  EXPECT_FALSE(own->gameObject()->activeSelf()) << "its own store was told";
}

}  // namespace storetest
