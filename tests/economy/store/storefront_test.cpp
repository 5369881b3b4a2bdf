// The in-game store: its item tiles' rules (level lock, owned items, powerups), its commodity
// tiles, and its building from a product list (order, decorations, title, cheapest price, a
// missing or enciphered list).
#include "economy/displays/TimerDisplay.h"
#include "economy/store/CommodityStoreProduct.h"
#include "economy/store/ItemStoreProduct.h"
#include "economy/store/PowerupItemStoreProduct.h"
#include "economy/store/SendMessageToStorefront.h"
#include "economy/store/StoreFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "framework/data/JSONIO.h"
#include "framework/data/StringEncryption.h"
#include "framework/time/Timer.h"

using namespace engine;

namespace storetest {

namespace {
const char* const kOutfits = R"(
  {"id": "cap", "title": "Cap", "maxAmount": 1},
  {"id": "crown", "title": "Crown", "maxAmount": 1, "availableFromLevel": 3},
  {"id": "star", "title": "Star", "maxAmount": -1},
  {"id": "boost", "title": "Boost", "maxAmount": -1})";
const char* const kControls[] = {"buy", "select", "owner", "level", "price", "timer"};
}  // namespace

class ItemTileTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    catalog = makeCatalog("Outfits", itemstest::catalogOf(kOutfits));
    inv = makeInventory("OutfitInventory", catalog);
  }
  template <class T = ItemStoreProduct>
  T* makeTile(const char* id, bool both = false) {
    GameObject* g = GameObject::create(std::string("Tile_") + id);
    g->setActive(false);
    for (const char* name : kControls) GameObject::create(name, g)->addComponent<RectTransform>();
    auto* tile = g->addComponent<T>();
    tile->id = id;
    tile->price = CurrencyValue(coins, 30);
    tile->targetInventory = Ref<Inventory>(inv);
    tile->sourceCatalog = Ref<Catalog>(catalog);
    tile->buyButton = Ref<GameObject>(g->findChild("buy"));
    tile->selectButton = Ref<GameObject>(g->findChild("select"));
    tile->ownerInfo = Ref<GameObject>(g->findChild("owner"));
    tile->levelInfo = Ref<GameObject>(g->findChild("level"));
    tile->levelInfoText = Ref<Text>(g->findChild("level")->addComponent<Text>());
    tile->valueDisplay = Ref<CurrencyValueDisplay>(g->findChild("price")->addComponent<CurrencyValueDisplay>());
    tile->canSelectAndBuySimultaneously = both;
    if constexpr (std::is_same_v<T, PowerupItemStoreProduct>)
      tile->timerDisplay = Ref<TimerDisplay>(g->findChild("timer")->addComponent<TimerDisplay>());
    g->setActive(true);
    frames(1);  // start: the item is looked up and the tile drawn
    return tile;
  }
  static std::string shown(ItemStoreProduct* tile) {
    std::string out;
    for (const char* name : kControls)
      if (tile->gameObject()->findChild(name)->activeSelf()) out += std::string(out.empty() ? "" : " ") + name;
    return out;
  }
  Catalog* catalog = nullptr;
  Inventory* inv = nullptr;
};

// What a tile offers, by the item's level, how many are owned and whether its powerup runs.
TEST_F(ItemTileTest, ATileOffersBuyingSelectingOrWaitsForALevel) {
  struct Case {
    const char* id;
    int level;        // the player's experience level
    int owned;        // copies in the inventory before
    bool both;        // canSelectAndBuySimultaneously
    bool powerup;     // a powerup tile whose powerup runs
    const char* shown;
    const char* levelText;  // null: not checked
  };
  const Case cases[] = {
      {"cap", 1, 0, false, false, "buy price timer", nullptr},
      {"crown", 1, 0, false, false, "level price timer", "LEVEL 3"},
      {"crown", 2, 0, false, false, "level price timer", "LEVEL 3"},
      {"crown", 3, 0, false, false, "buy price timer", nullptr},
      {"cap", 1, 1, false, false, "select owner timer", nullptr},
      {"star", 1, 2, true, false, "buy select price timer", nullptr},
      {"boost", 1, 0, false, true, "owner timer", nullptr},
      {"boost", 1, 0, false, false, "buy price", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cat(c.id, " at level ", c.level, ", ", c.owned, " owned", c.powerup ? ", its powerup running" : ""));
    progress.level = c.level;
    progress.running.clear();
    if (c.powerup) progress.running[c.id] = std::make_shared<Timer>(60, nullptr, Timer::Type::ONCE, 0);
    inv->clear(true);
    for (int i = 0; i < c.owned; ++i) ASSERT_TRUE(inv->add(catalog->getItemWithId(c.id)));
    ItemStoreProduct* tile = std::string(c.id) == "boost" ? makeTile<PowerupItemStoreProduct>(c.id, c.both)
                                                          : makeTile(c.id, c.both);
    EXPECT_EQ(shown(tile), c.shown);
    if (c.levelText) {
      EXPECT_EQ(tile->levelInfoText->text(), c.levelText);
    }
    Object::destroyImmediate(tile->gameObject());
  }
}

// A powerup tile on screen follows its powerup within a second: its end brings the buy button
// back, and a start hides it again.
TEST_F(ItemTileTest, APowerupTileFollowsItsPowerupWhileShown) {
  progress.running["boost"] = std::make_shared<Timer>(60, nullptr, Timer::Type::ONCE, 0);
  ItemStoreProduct* tile = makeTile<PowerupItemStoreProduct>("boost", false);
  ASSERT_EQ(shown(tile), "owner timer");
  progress.running.clear();
  frames(70);
  EXPECT_EQ(shown(tile), "buy price");
  progress.running["boost"] = std::make_shared<Timer>(60, nullptr, Timer::Type::ONCE, 0);
  frames(70);
  EXPECT_EQ(shown(tile), "owner timer");
}

// Buying takes the price once; a second copy of an item that allows one is not charged.
TEST_F(ItemTileTest, BuyingAnOwnedItemChargesNothing) {
  ItemStoreProduct* tile = makeTile("cap");
  int bought = 0;
  tile->itemPurchasedEvent.addPermanentListener([&](ItemPtr) { ++bought; });
  tile->purchase();
  EXPECT_EQ(coins->amount, 70);
  EXPECT_EQ(inv->getAmountOfItemsWithId("cap"), 1);
  EXPECT_EQ(shown(tile), "select owner timer");
  tile->purchase();
  EXPECT_EQ(coins->amount, 70) << "the inventory holds the most it takes";
  EXPECT_EQ(inv->getAmountOfItemsWithId("cap"), 1);
  EXPECT_EQ(bought, 1);
}

class BuildTest : public StoreTest {};

// Tiles come in list order (or reversed), fixed decorations stay, and the cheapest item price is
// the store's sink value: the first of equal ones, limited to a commodity when asked.
TEST_F(BuildTest, TheStoreBuildsItsTilesAndReportsItsCheapestPrice) {
  Catalog* catalog = makeCatalog("Outfits", itemstest::catalogOf(kOutfits));
  Inventory* inv = makeInventory("OutfitInventory", catalog);
  (void)inv;
  Commodity* gems = make<Commodity>("Gems");
  auto item = [](const char* id, const char* commodity, float amount) {
    return cat(R"({"storePrefab": "tile_item", "id": ")", id, R"(", "price": )", price(commodity, amount),
               R"(, "targetInventory": {"name": "OutfitInventory", "type": "Inventory"},
                  "sourceCatalog": {"name": "Outfits", "type": "Catalog"}})");
  };
  writeResource("shop", cat(R"({"title": "Shop", "items": [)", item("cap", "Coins", 30), ",", item("crown", "Gems", 20),
                            ",", item("star", "Coins", 20), ",", R"({"storePrefab": "missing_template"}, )",
                            item("boost", "Coins", 50), "]}"));
  struct Case {
    bool inverse;
    const char* order;
  };
  for (const Case& c : {Case{false, "Badge cap crown star boost"}, Case{true, "Badge boost star crown cap"}}) {
    SCOPED_TRACE(c.inverse ? "inverse order" : "list order");
    Storefront* store = makeStore("Shop", "", [&](Storefront& s) { s.inverseOrder = c.inverse; });
    // A decoration the layout ignores, and a leftover that it does not.
    GameObject* badge = GameObject::create("Badge", store->productGrid.get());
    badge->addComponent<RectTransform>();
    badge->addComponent<LayoutElement>()->ignore = true;
    GameObject::create("Leftover", store->productGrid.get())->addComponent<RectTransform>();
    EXPECT_EQ(store->sinkValue(nullptr), nullptr) << "nothing before the first build";
    store->productDefinitionJSONFile = "shop";
    LogCapture log;
    store->rebuild();
    EXPECT_EQ(tileNames(store), c.order) << "an element whose template is missing is skipped";
    EXPECT_TRUE(log.contains(LogLevel::Error, "missing_template"));
    store->rebuild();
    EXPECT_EQ(tileNames(store), c.order) << "a rebuild replaces the tiles, the decoration stays";
    std::shared_ptr<CommodityValue> any = store->sinkValue(nullptr);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->_commodity(), c.inverse ? coins : gems) << "the first of the two at 20";
    EXPECT_EQ(any->_amount(), 20);
    std::shared_ptr<CommodityValue> inCoins = store->sinkValue(coins);
    ASSERT_TRUE(inCoins);
    EXPECT_EQ(inCoins->_amount(), 20);
    EXPECT_EQ(inCoins->_commodity(), coins);
    Commodity* energy = makeEnergy(1, 5);
    EXPECT_EQ(store->sinkValue(energy), nullptr) << "no tile is priced in energy";
    Object::destroyImmediate(energy->gameObject());
    Object::destroyImmediate(store->gameObject());
  }
}

// A store without a readable list logs the line and stays empty; an enciphered list is read
// only deciphered, and its plain text is neither taken nor logged.
TEST_F(BuildTest, AMissingOrUndecipheredListLeavesTheStoreEmpty) {
  writeResource("plain", R"({"items": [{"storePrefab": "tile_commodity", "title": "SecretTitle"}]})");
  struct Case {
    const char* file;
    bool secure;
  };
  for (const Case& c : {Case{"", false}, Case{"nothing", false}, Case{"plain", true}}) {
    SCOPED_TRACE(c.file);
    LogCapture log;
    Storefront* store = makeStore("Shop", c.file, [&](Storefront& s) { s.secure = c.secure; });
    store->rebuild();
    EXPECT_EQ(tileNames(store), "");
    EXPECT_TRUE(log.contains(LogLevel::Error, cat("There is no content for Shop JSON File: ", c.file)));
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("SecretTitle"), std::string::npos) << line.text;
    EXPECT_EQ(store->sinkValue(nullptr), nullptr);
    Object::destroyImmediate(store->gameObject());
  }
  // The same list builds when not marked enciphered, and enciphered when deciphered.
  Storefront* store = makeStore("Shop", "plain");
  store->rebuild();
  EXPECT_EQ(tileNames(store), "Amount_0");
  ASSERT_TRUE(JSONIO::configureCipher("q3bL0m8WcF1nZkT2YxV5a9Pe4RsD7uGh", "MTIzNDU2Nzg="));
  std::optional<std::string> sealed = JSONIO::encrypter()->encrypt(
      R"({"items": [{"storePrefab": "tile_commodity", "title": "SecretTitle"}, {"storePrefab": "nowhere"}]})");
  ASSERT_TRUE(sealed);
  writeResource("sealed", *sealed);
  LogCapture log;
  Storefront* secure = makeStore("Secure", "sealed", [](Storefront& s) { s.secure = true; });
  secure->rebuild();
  EXPECT_EQ(tileNames(secure), "Amount_0");
  EXPECT_TRUE(log.contains(LogLevel::Error, "nowhere")) << "a missing template is still named";
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("SecretTitle"), std::string::npos) << line.text;
}

class CommodityTileTest : public StoreTest {};

// A refill fills to the maximum and a higher maximum raises it; both hide the amount shown.
TEST_F(CommodityTileTest, RefillMaximumAndAmountTiles) {
  Commodity* energy = makeEnergy(1, 5);
  struct Case {
    bool refill, addMax;
    float amount;
    bool bought;
    float expectAmount, expectMax;
    bool amountShown;
  };
  const Case cases[] = {
      {true, false, 0, true, 5, 5, false},
      {true, false, 0, false, 5, 5, false},  // already full: refused before paying
      {false, true, 1, true, 5, 6, false},
      {false, false, 3, false, 5, 6, true},  // does not fit under the maximum
      {false, false, 1, true, 6, 6, true},
  };
  float paid = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(cat(c.refill ? "refill" : c.addMax ? "higher maximum" : "amount ", c.amount));
    GameObject* g = GameObject::create("Tile");
    g->setActive(false);
    GameObject* amountShown = GameObject::create("Amount", g);
    auto* tile = g->addComponent<CommodityStoreProduct>();
    tile->price = CurrencyValue(coins, 10);
    tile->amount = CommodityValue(energy, c.amount);
    tile->completeRefill = c.refill;
    tile->addMaxAmount = c.addMax;
    tile->amountDisplay = Ref<CommodityValueDisplay>(amountShown->addComponent<CommodityValueDisplay>());
    g->setActive(true);
    frames(1);
    EXPECT_EQ(amountShown->activeSelf(), c.amountShown);
    EXPECT_EQ(tile->purchase(), c.bought);
    if (c.bought) paid += 10;
    EXPECT_EQ(energy->amount, c.expectAmount);
    EXPECT_EQ(energy->maxAmount, c.expectMax);
    EXPECT_EQ(coins->amount, 100 - paid);
    Object::destroyImmediate(g);
  }
}

}  // namespace storetest

namespace storetest {

// A control inside a tile sends its named message to the store's message target: the store's
// own object unless another is set.
TEST_F(BuildTest, AControlInATileSendsItsMessageToTheStore) {
  writeResource("shop", R"({"items": [{"storePrefab": "tile_sender"}]})");
  Storefront* store = makeStore("Shop", "shop");
  GameObject* elsewhere = GameObject::create("Elsewhere");
  elsewhere->addComponent<Storefront>();
  store->sendCustomMessagesTo = Ref<GameObject>(elsewhere);
  store->rebuild();
  auto* sender = store->productGrid->child(0)->findChild("Close")->getComponent<SendMessageToStorefront>();
  ASSERT_TRUE(sender);
  EXPECT_EQ(sender->storefront.get(), store) << "the store hands itself to the senders of its tiles";
  sender->send();
  EXPECT_FALSE(elsewhere->activeSelf()) << "the message went to the set target";
  EXPECT_TRUE(store->gameObject()->activeSelf());
  store->sendCustomMessagesTo = Ref<GameObject>();
  sender->send();
  EXPECT_FALSE(store->gameObject()->activeSelf()) << "without a target, to the store itself";
}

}  // namespace storetest
