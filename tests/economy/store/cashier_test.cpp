// The Cashier's outcomes: paid and delivered, refused before paying, not enough (the store
// opens, and the purchase is tried again once when the store reports a purchase).
#include "economy/MultiValue.h"
#include "economy/store/CommodityStoreProduct.h"
#include "economy/store/StoreFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace storetest {

class CashierTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    catalog = makeCatalog("Outfits", itemstest::catalogOf(R"(
      {"id": "cap", "title": "Cap", "icon": "sprites/cap", "maxAmount": 1},
      {"id": "plain", "title": "Plain", "maxAmount": -1})"));
    inv = makeInventory("OutfitInventory", catalog);
    energy = makeEnergy(2, 5);
    cashier->defaultIconImage = std::make_shared<Sprite>();
    cashier->purchasedMessage.title = "${title}";
  }
  Catalog* catalog = nullptr;
  Inventory* inv = nullptr;
  Commodity* energy = nullptr;
};

TEST_F(CashierTest, EachPurchaseIsPaidOnlyWhenWhatItBuysArrives) {
  struct Case {
    const char* what;
    std::function<bool(Cashier&)> buy;
    bool result;
    float coinsAfter;
    int caps;      // caps held after
    float energyAfter, maxAfter;
    const char* title;  // the box's final title when bought
  };
  auto item = [this](const char* id, float cost) {
    return [this, id, cost](Cashier& c) { return c.tryToPurchase(catalog->getItemWithId(id), CurrencyValue(coins, cost), inv); };
  };
  auto amount = [this](float a, float cost, bool refill, bool addMax) {
    return [=, this](Cashier& c) {
      return c.tryToPurchase(CommodityValue(energy, a), CurrencyValue(coins, cost), true, refill, addMax, "Power", nullptr);
    };
  };
  const Case cases[] = {
      {"an item", item("cap", 30), true, 70, 1, 2, 5, "Cap"},
      {"the same item again (maxAmount 1)", item("cap", 30), false, 70, 1, 2, 5, nullptr},
      {"an item too dear", item("plain", 500), false, 70, 1, 2, 5, nullptr},
      {"an amount", amount(2, 10, false, false), true, 60, 1, 4, 5, nullptr},
      {"an amount that does not fit", amount(2, 10, false, false), false, 60, 1, 4, 5, nullptr},
      {"a refill", amount(0, 10, true, false), true, 50, 1, 5, 5, "Power"},
      {"a refill when full", amount(0, 10, true, false), false, 50, 1, 5, 5, nullptr},
      {"a higher maximum when full", amount(1, 10, false, true), true, 40, 1, 5, 6, "Power"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    cashier->purchasedMessage.setFinalTitle("");
    EXPECT_EQ(c.buy(*cashier), c.result);
    EXPECT_EQ(coins->amount, c.coinsAfter);
    EXPECT_EQ(inv->getAmountOfItemsWithId("cap"), c.caps);
    EXPECT_EQ(energy->amount, c.energyAfter);
    EXPECT_EQ(energy->maxAmount, c.maxAfter);
    if (c.title) {
      EXPECT_EQ(cashier->purchasedMessage.getFinalTitle(), c.title);
    }
  }
  // A bought amount names itself; a set of values fills "name".
  cashier->tryToPurchase(CommodityValue(energy, 1), CurrencyValue(coins, 5), true, false, false, "Power", nullptr);
  EXPECT_NE(cashier->purchasedMessage.getFinalTitle(), "Power");
  MultiValue set;
  set.Add(std::make_shared<CommodityValue>(coins, 1));
  cashier->purchasedMessage.title = "${name}";
  EXPECT_TRUE(cashier->tryToPurchase(set, CurrencyValue(energy, 1), "Pack", nullptr));
  EXPECT_EQ(cashier->purchasedMessage.getFinalTitle(), "Pack");
}

// An item without an icon shows the default picture when bought; handed out, none.
TEST_F(CashierTest, ItemPicturesOfPurchasesAndHandOuts) {
  ASSERT_TRUE(cashier->tryToPurchase(catalog->getItemWithId("plain"), CurrencyValue(coins, 1), inv));
  EXPECT_EQ(cashier->purchasedMessage.image, cashier->defaultIconImage);
  ASSERT_TRUE(cashier->handOut(catalog->getItemWithId("plain"), inv, true));
  EXPECT_FALSE(cashier->purchasedMessage.image);
  EXPECT_EQ(inv->getAmountOfItemsWithId("plain"), 2);
}

// Short of coins, a commodity tile sends the player to the coins' store; the store's next
// purchase tries it once more, and later purchases do not buy it again.
TEST_F(CashierTest, APurchaseShortOfCoinsIsTriedAgainOnceAfterTheStoreSells) {
  Storefront* coinStore = makeStore("CoinStore", "");
  coins->store = Ref<CommodityStore>(coinStore);
  coins->notEnoughGoDirectlyToStore = true;
  coins->amount = 10;
  coins->amountChanged();
  GameObject* g = GameObject::create("Refill");
  auto* refill = g->addComponent<CommodityStoreProduct>();
  refill->price = CurrencyValue(coins, 60);
  refill->amount = CommodityValue(energy, 0);
  refill->completeRefill = true;

  EXPECT_FALSE(refill->purchase());
  EXPECT_EQ(coinStore->timesOpened, 1) << "the coins' store opened";
  EXPECT_EQ(energy->amount, 2);
  // The store sells coins: the refill goes through, once.
  coins->add(100, false, false);
  coinStore->purchaseCompleted();
  EXPECT_EQ(energy->amount, 5);
  EXPECT_EQ(coins->amount, 50);
  energy->amount = 1;
  coinStore->purchaseCompleted();
  EXPECT_EQ(energy->amount, 1) << "the retry ran once only";
  EXPECT_EQ(coins->amount, 50);
}

}  // namespace storetest
