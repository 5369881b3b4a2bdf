/*
 * Checks the price an InventorySink derives from the catalog behind its target inventory. Each
 * test builds a catalog from JSON, points a sink at an inventory over it and then adds items, so
 * that the set of obtainable items shrinks between queries. The sink's answer has to follow the
 * inventory's current content.
 */
#include "economy/items/ItemsFixture.h"
#include "economy/sinks/InventorySink.h"

using namespace engine;

namespace itemstest {

// The catalog's cheapest price among the items the inventory can still take.
TEST_F(ItemsTest, InventorySinkOffersTheCheapestObtainableItem) {
  Commodity* coins = makeCoins(0);
  Commodity* gems = make<Commodity>("Gems");
  const char* price = R"({"target": {"name": "Coins", "type": "Behaviour"}, "amount": )";
  // "odd" has a price without a commodity and "neg" a price of -2. Both amounts are below 5, so an
  // answer of 5 shows that neither was taken into the comparison.
  std::string records = std::string(R"({"id": "hat", "maxAmount": 1, "price": )") + price + "5}}," +
                        R"({"id": "cap", "maxAmount": 1, "price": )" + price + "9}}," +
                        R"({"id": "pin", "maxAmount": -1, "price": )" + price + "9}}," +
                        R"({"id": "gem", "price": {"target": {"name": "Gems", "type": "Behaviour"}, "amount": 7}},)" +
                        R"({"id": "odd", "price": {"amount": 1}}, {"id": "neg", "price": )" + price + "-2}}";
  Catalog* catalog = makeCatalog("Hats", catalogOf(records));
  Inventory* inv = makeInventory("OwnedHats", catalog);
  auto* sink = make<InventorySink>("HatSink", [&](InventorySink& s) { s.targetInventory = Ref<Inventory>(inv); });
  // The unit is set on the catalog after the sink exists, so getUnit has to reach through the
  // inventory to the catalog.
  catalog->unit.namePlural = "hats";

  auto v = sink->sinkValue(nullptr);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->_commodity(), coins);
  EXPECT_EQ(v->amount, 5);
  ASSERT_TRUE(sink->sinkValue(gems));
  EXPECT_EQ(sink->sinkValue(gems)->amount, 7) << "a limit narrows to its commodity";
  EXPECT_EQ(sink->getUnit().getNamePlural(), "hats");

  inv->add(catalog->getItemWithId("hat"));
  v = sink->sinkValue(coins);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->amount, 9) << "the held hat is at its maximum; cap and pin tie, the earlier wins";
  // Now hat and cap are both held at their maximum of 1. A maxAmount of -1 means no limit, so pin
  // stays on offer at 9 even when owned.
  inv->add(catalog->getItemWithId("cap"));
  inv->add(catalog->getItemWithId("pin"));
  ASSERT_TRUE(sink->sinkValue(coins));
  EXPECT_EQ(sink->sinkValue(coins)->amount, 9) << "pin has no limit";
  EXPECT_TRUE(sink->isAvailable(nullptr));
}

TEST_F(ItemsTest, InventorySinkWithoutObtainableItemsHasNoPrice) {
  makeCoins(0);
  const char* free = R"({"id": "free", "maxAmount": 1, "price": {"target": {"name": "Coins", "type": "Behaviour"}, "amount": 0}})";
  Catalog* catalog = makeCatalog("Gifts", catalogOf(free));
  Inventory* inv = makeInventory("OwnedGifts", catalog);
  auto* sink = make<InventorySink>("GiftSink", [&](InventorySink& s) { s.targetInventory = Ref<Inventory>(inv); });
  ASSERT_TRUE(sink->sinkValue(nullptr));
  EXPECT_EQ(sink->sinkValue(nullptr)->amount, 0) << "a price of 0 counts";
  // Holding the one item leaves nothing to take. The answer must then be null, which differs from
  // the valid price of 0 before it.
  inv->add(catalog->getItemWithId("free"));
  EXPECT_EQ(sink->sinkValue(nullptr), nullptr);

  // A sink without an inventory and a sink over an empty catalog both answer null.
  auto* none = make<InventorySink>("NoInventory");
  EXPECT_EQ(none->sinkValue(nullptr), nullptr);
  Catalog* empty = makeCatalog("Empty", catalogOf(""));
  Inventory* emptyInv = makeInventory("OwnedEmpty", empty);
  none->targetInventory = Ref<Inventory>(emptyInv);
  EXPECT_EQ(none->sinkValue(nullptr), nullptr);
}

}  // namespace itemstest
