/*
 * Follows containers from closed to delivered. Opening first asks whether the content could reach
 * its target and then takes the price; delivery is a separate step through addToTarget, which
 * returns null when nothing was handed over. The variants deliver a new item, raise the amount of
 * one already held, or apply a modifier to an item in the inventory. ItemContainerItem wraps such
 * a container in an inventory item, and its open does all the steps at once and uses up the box.
 * The fixture starts with 20 coins, which most of the expected amounts count down from.
 */
#include "economy/containers/CommodityValueContainer.h"
#include "economy/containers/ItemAmountContainer.h"
#include "economy/containers/ItemContainerItem.h"
#include "economy/containers/ItemModifierContainer.h"
#include "economy/containers/MultiValueContainer.h"
#include "economy/items/ItemModificationCatalog.h"
#include "economy/items/ItemsFixture.h"
#include "framework/data/JSONTransfer.h"

using namespace engine;

namespace itemstest {

TEST(ContainerBasics, RarityReadsAsOneWhenNotPositive) {
  struct Case {
    float rarity, reported;
  };
  // Zero and negative values read back as 1, while positive fractions such as 0.25 are kept.
  for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{0.25f, 0.25f}, Case{4, 4}}) {
    CommodityValueContainer box;
    box.setRarity(c.rarity);
    EXPECT_FLOAT_EQ(box.getRarity(), c.reported) << c.rarity;
  }
  CommodityValueContainer box;
  EXPECT_TRUE(box.isOpen()) << "a new container starts open";
  box.close();
  EXPECT_FALSE(box.isOpen());
}

class ContainerTest : public ItemsTest {
protected:
  void SetUp() override {
    ItemsTest::SetUp();
    coins = makeCoins(20);
    // The cat may be held once and the dog without limit, which the delivery tests build on. The
    // box record names its catalog and currency as text, so those names must match the objects
    // made here.
    pets = makeCatalog("Pets", catalogOf(R"({"id": "cat", "maxAmount": 1}, {"id": "dog"},
      {"id": "box", "Type": "ItemContainerItem",
       "container": {"itemId": "cat", "sourceCatalog": {"name": "Pets", "type": "Catalog"},
                     "price": {"target": {"name": "Coins", "type": "Commodity"}, "amount": 15}}})"));
    inventory = makeInventory("PetInventory", pets);
  }
  std::shared_ptr<CommodityValue> price(float amount, bool withCommodity = true) {
    // Without a commodity the price has an amount but nothing to take it from, and opening treats
    // it as free.
    return std::make_shared<CommodityValue>(withCommodity ? coins : nullptr, amount);
  }
  Commodity* coins = nullptr;
  Catalog* pets = nullptr;
  Inventory* inventory = nullptr;
};

TEST_F(ContainerTest, OpeningPaysTheNonZeroPriceOnly) {
  struct Case {
    const char* name;
    std::shared_ptr<CommodityValue> price;
    bool opens;
    float coinsAfter;
    size_t messagesAfter;
  };
  // The cases share the coins and the message list, so the numbers run on: the refusal leaves 20
  // coins and one message, and the affordable price then takes 5 and adds no message.
  const Case cases[] = {
      {"free", nullptr, true, 20, 0},
      {"priced 0", price(0), true, 20, 0},
      {"no commodity", price(50, false), true, 20, 0},
      {"too expensive", price(50), false, 20, 1},
      {"affordable", price(5), true, 15, 1},
  };
  for (const Case& c : cases) {
    CommodityValueContainer box(std::make_shared<CommodityValue>(coins, 100));
    // A new container is open already, so it is closed first to make isOpen tell whether open
    // worked.
    box.close();
    box._price(c.price);
    EXPECT_EQ(box.open(), c.opens) << c.name;
    EXPECT_EQ(box.isOpen(), c.opens) << c.name;
    EXPECT_EQ(coins->amount, c.coinsAfter) << c.name;
    EXPECT_EQ(messages.size(), c.messagesAfter) << c.name;
  }
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), CommodityMessage::NOT_ENOUGH_NO_STORE);
}

TEST_F(ContainerTest, ItemContainerDeliversUntilMaxAmountAndThenChargesNothing) {
  ItemContainer box;
  box.setContent("cat", pets, inventory)._price(price(5));
  EXPECT_EQ(box._item(), pets->getItemWithId("cat"));
  EXPECT_FALSE(box.hasItem());
  EXPECT_FALSE(box.hasMaxAmountOfItems());
  // Opening takes the 5 coins but delivers nothing yet; the cat arrives with addToTarget.
  ASSERT_TRUE(box.open());
  ItemPtr cat = box.addToTarget();
  ASSERT_TRUE(cat);
  EXPECT_TRUE(cat->_isUnique());
  EXPECT_TRUE(box.hasItem());
  EXPECT_TRUE(box.hasMaxAmountOfItems());
  EXPECT_EQ(coins->amount, 15);

  EXPECT_FALSE(box.addToTarget()) << "maxAmount reached";
  EXPECT_EQ(inventory->Length(), 1u);
  box.close();
  // The one allowed cat is held, so opening is refused before the price is touched and the coins
  // stay at 15.
  EXPECT_FALSE(box.open()) << "the content could not be delivered";
  EXPECT_EQ(coins->amount, 15) << "nothing charged";
  EXPECT_FALSE(box.isOpen());

  ItemContainer unlimited;
  unlimited.setContent("dog", pets, inventory);
  EXPECT_FALSE(unlimited.hasMaxAmountOfItems());
  ItemContainer nowhere;
  nowhere.setContent("dog", pets, nullptr);
  // Without a target inventory nothing speaks against delivery, so the check passes, yet
  // addToTarget has nowhere to put the item and returns null.
  EXPECT_TRUE(nowhere.couldBeAddedToTarget());
  EXPECT_FALSE(nowhere.addToTarget());
  EXPECT_FALSE(nowhere.hasMaxAmountOfItems());
}

TEST_F(ContainerTest, AmountContainerRaisesTheHeldAmountAndIsWritten) {
  ItemPtr dog = inventory->add(pets->getItemWithId("dog"));
  dog->_state()->setInt("amount", 3);
  // A frame writes the inventory and clears its changed flag, so the flag seen further down can
  // only come from addToTarget.
  frames(1);
  ItemAmountContainer box;
  box.setContent("dog", pets, inventory);
  box.SetAmount(5);
  EXPECT_EQ(box.addToTarget(), dog);
  // 3 held plus 5 from the container.
  EXPECT_EQ(dog->_state()->getInt("amount"), 8);
  EXPECT_TRUE(inventory->changed) << "the new amount must reach storage";
  frames(1);
  EXPECT_EQ(storedDocument("PetInventory").get("items").at(0).get("state").get("amount").intValue(), 8);

  ItemAmountContainer missing;
  // The cat is in the catalog but not in the inventory. This container only raises an item that is
  // already held, so it neither adds one nor marks the inventory as changed.
  missing.setContent("cat", pets, inventory);
  missing.SetAmount(5);
  EXPECT_FALSE(missing.addToTarget());
  EXPECT_FALSE(missing.couldBeAddedToTarget());
  EXPECT_EQ(inventory->Length(), 1u);
  EXPECT_FALSE(inventory->changed);
}

TEST_F(ContainerTest, ModifierContainerAppliesWhileItCan) {
  auto* upgrades = makeCatalog<ItemModificationCatalog>("Upgrades", catalogOf(R"(
      {"id": "catHat", "Type": "ItemModifier", "modifierTargetItemId": "cat",
       "modifierTargetInventory": {"name": "PetInventory", "type": "Inventory"},
       "modifications": [{"type": "ADD", "key": "hat", "value": "red"}]})"));
  ItemModifierContainer box;
  box.setContent("catHat", upgrades, inventory)._price(price(5));
  ASSERT_TRUE(box._itemModifier());
  EXPECT_FALSE(box.canBeApplied()) << "no cat yet";
  // With no cat to modify, opening is refused and the price of 5 is not taken.
  EXPECT_FALSE(box.open());
  EXPECT_EQ(coins->amount, 20);
  ItemPtr cat = inventory->add(pets->getItemWithId("cat"));
  EXPECT_TRUE(box.canBeApplied());
  ASSERT_TRUE(box.open());
  EXPECT_EQ(box.addToTarget(), box._itemModifier());
  EXPECT_EQ(cat->_state()->getString("hat", ""), "red");
  // With the hat in place the same modifier cannot be applied a second time.
  EXPECT_FALSE(box.canBeApplied());
  EXPECT_EQ(coins->amount, 15);
}

TEST_F(ContainerTest, ContainerItemOpensIntoItsInventory) {
  ItemPtr box = inventory->add(pets->getItemWithId("box"));
  auto* opener = dynamic_cast<ItemContainerItem*>(box.get());
  ASSERT_TRUE(opener);
  ASSERT_TRUE(opener->_container());
  EXPECT_EQ(opener->_container()->itemId, "cat");
  EXPECT_FLOAT_EQ(opener->_container()->price->amount, 15);

  // One call pays 15 of the 20 coins, puts the cat into the inventory and removes the box.
  ItemPtr content = opener->open(inventory);
  ASSERT_TRUE(content);
  EXPECT_EQ(content, pets->getItemWithId("cat")) << "the catalog item is returned";
  EXPECT_EQ(coins->amount, 5);
  EXPECT_FALSE(inventory->hasItemWithId("box"));
  EXPECT_EQ(inventory->getAmountOfItemsWithId("cat"), 1);
}

// The box must stay, and the coins too, while the inventory cannot take what is inside.
TEST_F(ContainerTest, ContainerItemRefusedByTheInventoryChargesNothing) {
  // The cat's maxAmount is 1, so with this one held the box has no room for its content.
  inventory->add(pets->getItemWithId("cat"));
  ItemPtr box = inventory->add(pets->getItemWithId("box"));
  auto* opener = dynamic_cast<ItemContainerItem*>(box.get());
  ASSERT_TRUE(opener);
  EXPECT_FALSE(opener->open(inventory));
  EXPECT_EQ(coins->amount, 20);
  EXPECT_TRUE(inventory->hasItemWithId("box"));
  EXPECT_TRUE(messages.empty());

  // Now the other obstacle: removing the cat makes room, but 20 - 10 = 10 coins are too few. The
  // box must survive this refusal as well.
  coins->dec(10, false);
  inventory->removeOneItemWith("cat");
  EXPECT_FALSE(opener->open(inventory)) << "10 coins do not pay 15";
  EXPECT_TRUE(inventory->hasItemWithId("box"));
  EXPECT_FALSE(inventory->hasItemWithId("cat"));
}

TEST_F(ContainerTest, ContainerItemKeepsItsOwnContainerInItsState) {
  ItemPtr box = inventory->add(pets->getItemWithId("box"));
  auto* item = dynamic_cast<ItemContainerItem*>(box.get());
  EXPECT_FALSE(item->_state()->hasKey("container")) << "the record's container until one is set";
  auto own = std::make_shared<ItemContainer>();
  // No target is set here, because open is given the inventory to deliver into.
  own->setContent("dog", pets, nullptr);
  own->setRarity(0.5f);
  item->setContainer(own);
  EXPECT_TRUE(item->_state()->getJSONObject("container").isObject());
  // Marks the inventory for writing, so that the relaunch finds the new container in storage.
  inventory->setAsChanged();

  relaunch();
  // The stored container has no price, so it opens with 0 coins; the record's own container would
  // have asked for 15.
  coins = makeCoins(0);
  pets = makeCatalog("Pets", "");
  inventory = makeInventory("PetInventory", pets);
  auto* read = dynamic_cast<ItemContainerItem*>(inventory->getItemWithId("box").get());
  ASSERT_TRUE(read);
  ASSERT_TRUE(read->_container());
  EXPECT_EQ(read->_container()->itemId, "dog");
  EXPECT_FLOAT_EQ(read->_container()->getRarity(), 0.5f);
  // The stored reference must lead to the catalog made after the relaunch, not to the old object.
  EXPECT_EQ(read->_container()->sourceCatalog.get(), pets);
  EXPECT_EQ(read->open(inventory), pets->getItemWithId("dog"));
  EXPECT_TRUE(inventory->hasItemWithId("dog"));
}

TEST_F(ContainerTest, ValueContainersTravelThroughTheTransfer) {
  CommodityValueContainer box(std::make_shared<CommodityValue>(coins, 30));
  box.setOrder(3);
  box.setCanBeDoubled(true);
  box.close();
  JSONNode json = JSONTransfer::objectToJSON(box);
  CommodityValueContainer back;
  JSONTransfer::JSONToObject(json, &back);
  ASSERT_TRUE(back._value());
  // The commodity is found again as the very same object, not as a copy.
  EXPECT_EQ(back._value()->_commodity(), coins);
  EXPECT_FLOAT_EQ(back._value()->amount, 30);
  EXPECT_EQ(back.getOrder(), 3);
  EXPECT_TRUE(back.getCanBeDoubled());
  EXPECT_FALSE(back.isOpen());

  CommodityValueContainer fromText;
  JSONTransfer::JSONToObject(*JSONNode::parse(R"({"state": "CLOSED", "rarity": 2})"), &fromText);
  EXPECT_FALSE(fromText.isOpen());
  EXPECT_FLOAT_EQ(fromText.getRarity(), 2);
  // A form without a state leaves the container as it was built, which is open.
  CommodityValueContainer noState;
  JSONTransfer::JSONToObject(*JSONNode::parse(R"({"rarity": 2})"), &noState);
  EXPECT_TRUE(noState.isOpen());
}

}  // namespace itemstest
