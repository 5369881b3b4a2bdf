/*
 * Exercises item modifiers from one key change up to a catalog of them. The first three tests
 * build items and modifiers straight from JSON and check the rules for a single modification: when
 * it counts as applied, what it needs to be applied, and how its record is read. The fixture tests
 * then follow a modifier from its catalog through the inventory it names to the owned item's
 * state, and back through the inventory's changed flag and notification. An owned item is what
 * makes a modifier applicable; the catalog entry alone does not.
 */
#include "economy/items/ItemModificationCatalog.h"
#include "economy/items/ItemModifier.h"
#include "economy/items/ItemsFixture.h"
#include "engine/core/Log.h"

using namespace engine;

namespace itemstest {

using Type = ItemModifier::ModificationType;

// ADD with an empty value asks just for the key, while ADD with a value also compares the text.
// With "red" against a stored "blue" the key counts as applied but the modification does not.
// REMOVE is the reverse: the key's absence makes both answers true.
TEST(ItemModification, AppliedAndKeyAppliedFollowTheState) {
  struct Case {
    Type type;
    const char* value;
    // An empty state and a null state are separate cases, but both hold no key, so REMOVE reads as
    // applied to either.
    const char* state;  // null: an item without state
    bool applied, keyApplied;
  };
  const Case cases[] = {
      {Type::ADD, "", R"({})", false, false},
      {Type::ADD, "", R"({"skin": "x"})", true, true},
      {Type::ADD, "red", R"({"skin": "blue"})", false, true},
      {Type::ADD, "red", R"({"skin": "red"})", true, true},
      {Type::ADD, "1", R"({"skin": 1})", false, true},  // a number is not the text
      {Type::ADD, "red", nullptr, false, false},
      {Type::REMOVE, "", R"({"skin": "x"})", false, false},
      {Type::REMOVE, "", R"({})", true, true},
      {Type::REMOVE, "", nullptr, true, true},
  };
  JSONNode record = *JSONNode::parse(R"({"id": "pet"})");
  for (const Case& c : cases) {
    ItemModifier::Modification m(c.type, "skin", c.value);
    // The state text is wrapped as {"state":...} and given next to the shared record; the other
    // branch passes the record alone, which makes an item that has no state.
    std::shared_ptr<Item> item = c.state ? std::make_shared<Item>(*JSONNode::parse(std::string("{\"state\":") + c.state + "}"), record)
                                         : std::make_shared<Item>(record);
    EXPECT_EQ(m.isAppliedTo(item.get()), c.applied) << int(c.type) << " " << c.value << " " << (c.state ? c.state : "-");
    EXPECT_EQ(m.isKeyAppliedTo(item.get()), c.keyApplied) << int(c.type) << " " << c.value;
  }
}

TEST(ItemModification, ApplyWithoutStateLogsAndChangesNothing) {
  LogCapture log;
  Item prototype(*JSONNode::parse(R"({"id": "pet"})"));
  // The prototype comes from a record alone, so there is no state to write to. The modification
  // has to refuse and must not create one.
  ItemModifier::Modification(Type::ADD, "skin", "red").applyTo(&prototype);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Item modifier tries to change item without state!!"));
  EXPECT_FALSE(prototype._hasState());
}

TEST(ItemModification, RecordGivesTypeByNumberOrName) {
  // Four entries go in and three come out. The number 0 and an absent type both read as ADD, but
  // an unknown name drops its entry instead of falling back to ADD. The numeric value 2 is kept as
  // the text "2".
  auto modifier = std::dynamic_pointer_cast<ItemModifier>(ItemModifier::createPrototype(*JSONNode::parse(R"({
    "id": "m", "modifications": [
      {"type": "REMOVE", "key": "a"}, {"type": 0, "key": "b", "value": "x"}, {"key": "c", "value": 2},
      {"type": "SOMETIMES", "key": "d"}]})")));
  ASSERT_TRUE(modifier);
  ASSERT_EQ(modifier->modifications.size(), 3u) << "the unreadable one is left out";
  EXPECT_EQ(modifier->modifications[0].type, Type::REMOVE);
  EXPECT_EQ(modifier->modifications[1].type, Type::ADD);
  EXPECT_EQ(modifier->modifications[1].value, "x");
  EXPECT_EQ(modifier->modifications[2].type, Type::ADD);
  EXPECT_EQ(modifier->modifications[2].value, "2");
}

class ItemModifierTest : public ItemsTest {
protected:
  void SetUp() override {
    ItemsTest::SetUp();
    // STATE_INIT gives an owned cat the "locked" key, so the REMOVE of unlockCat has something to
    // do.
    pets = makeCatalog("Pets", catalogOf(R"({"id": "cat", "STATE_INIT": {"locked": true}}, {"id": "dog"})"));
    inventory = makeInventory("PetInventory", pets);
    // "plain" carries no Type and sits at index 2, so the catalog mixes modifiers with an ordinary
    // item.
    upgrades = makeCatalog<ItemModificationCatalog>("Upgrades", catalogOf(R"(
      {"id": "unlockCat", "Type": "ItemModifier", "modifierTargetItemId": "cat",
       "modifierTargetInventory": {"name": "PetInventory", "type": "Inventory"},
       "modifications": [{"type": "REMOVE", "key": "locked"}, {"type": "ADD", "key": "hat", "value": "gold"}]},
      {"id": "dogHat", "Type": "ItemModifier", "modifierTargetItemId": "dog",
       "modifierTargetInventory": {"name": "PetInventory", "type": "Inventory"},
       "modifications": [{"type": "ADD", "key": "hat"}]},
      {"id": "plain"})"));
    frames(1);
  }
  Catalog* pets = nullptr;
  Inventory* inventory = nullptr;
  ItemModificationCatalog* upgrades = nullptr;
};

TEST_F(ItemModifierTest, AppliesOnceAndMarksTheInventoryOnce) {
  auto unlock = upgrades->getItemModifierWithId("unlockCat");
  ASSERT_TRUE(unlock);
  EXPECT_EQ(unlock->modifierTargetInventory.get(), inventory);
  // The catalog lookup answers with the prototype even while nothing is owned; hasTargetItem looks
  // for the owned item instead.
  EXPECT_EQ(unlock->getTargetItemFromCatalog(), pets->getItemWithId("cat"));
  EXPECT_FALSE(unlock->hasTargetItem());
  EXPECT_FALSE(unlock->canBeApplied()) << "the cat is not owned";
  EXPECT_EQ(upgrades->getAmountOfApplicableModificators(), 0);

  ItemPtr cat = inventory->add(pets->getItemWithId("cat"));
  inventory->add(pets->getItemWithId("dog"));
  // A frame resets the inventory's changed flag, so the later check sees the modifier's effect and
  // not that of the two adds.
  frames(1);
  EXPECT_TRUE(unlock->canBeApplied());
  EXPECT_EQ(upgrades->getAmountOfApplicableModificators(), 2);
  EXPECT_FALSE(upgrades->getItemModifierAt(2)) << "not a modifier";

  int changes = 0;
  // Listening starts after the adds, so the count of 2 comes from removing "locked" and adding
  // "hat".
  inventory->inventoryChangedNotification.addPermanentListener([&] { ++changes; });
  unlock->applyToTargetItem();
  EXPECT_FALSE(cat->_state()->hasKey("locked"));
  EXPECT_EQ(cat->_state()->getString("hat", ""), "gold");
  EXPECT_TRUE(unlock->isAppliedToTargetItem());
  EXPECT_FALSE(unlock->canBeApplied());
  EXPECT_TRUE(inventory->changed);
  EXPECT_EQ(changes, 2) << "one state event per modification";
  frames(1);
  EXPECT_FALSE(inventory->changed);

  // Both modifications already hold, so a repeat must raise no event and leave the flag down. The
  // applicable count falls from 2 to 1, with dogHat remaining.
  unlock->applyToTargetItem();
  EXPECT_FALSE(inventory->changed) << "nothing left to apply";
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(upgrades->getAmountOfApplicableModificators(), 1);

  // A key-only ADD is applied once the key exists, whatever it holds.
  auto dogHat = upgrades->getItemModifierWithId("dogHat");
  ItemPtr dog = inventory->getItemWithId("dog");
  EXPECT_FALSE(dogHat->isKeysAppliedTo(dog.get()));
  dog->_state()->setInt("hat", 4);
  EXPECT_TRUE(dogHat->isKeysAppliedTo(dog.get()));
  EXPECT_TRUE(dogHat->isAppliedTo(dog.get()));
}

TEST_F(ItemModifierTest, MissingTargetsGiveNone) {
  ItemModifier loose;
  EXPECT_FALSE(loose.getTargetItem());
  EXPECT_FALSE(loose.getTargetItemFromCatalog());
  EXPECT_FALSE(loose.canBeApplied());
  EXPECT_FALSE(loose.isAppliedTo(nullptr));
  // An inventory without an item id still finds nothing. Once the id is set the catalog answers,
  // although no cat is owned.
  loose.modifierTargetInventory = Ref<Inventory>(inventory);
  EXPECT_FALSE(loose.getTargetItemFromCatalog()) << "empty id";
  loose.modifierTargetItemId = "cat";
  EXPECT_TRUE(loose.getTargetItemFromCatalog());
}

}  // namespace itemstest
