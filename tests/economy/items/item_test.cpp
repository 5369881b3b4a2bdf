/*
 * Checks that an item is a thin view over two JSON nodes: a record, which holds the definition
 * shared by a prototype and its instances, and a root, which holds one instance's state, unique id
 * and record id. The early tests build items directly or through a prototype and then inspect both
 * nodes for what was written. Later ones let the factory pick the class from the record and filter
 * items by content edition. The last test runs the whole path through catalog, inventory, stored
 * document and relaunch.
 */
#include "contracts/Progression.h"
#include "support/ScopedContract.h"
#include "economy/containers/CommodityValueContainerItem.h"
#include "economy/containers/ItemContainerItem.h"
#include "economy/items/ItemFactory.h"
#include "economy/items/ItemModifier.h"
#include "economy/items/LeveledValueItem.h"
#include "economy/items/ItemsFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Guid.h"
#include "framework/core/Version.h"
#include "framework/core/VersionMask.h"

using namespace engine;

namespace itemstest {

namespace {
// Malformed text records a failure and yields an empty object, so the calling test carries on
// instead of dereferencing an empty result.
JSONNode parse(const std::string& text) {
  auto doc = JSONNode::parse(text);
  EXPECT_TRUE(doc) << text;
  return doc ? *doc : JSONNode::object();
}
}  // namespace

TEST(ItemViews, NewInstancesGetTheirOwnStateAndRootInOrder) {
  JSONNode record = parse(R"({"id": "pet", "STATE_INIT": {"level": 1}})");
  auto prototype = Item::createPrototype(record);
  ASSERT_TRUE(prototype->_isPrototype());
  EXPECT_FALSE(prototype->_hasState());
  EXPECT_EQ(prototype->_root(), nullptr);

  // Both roots start empty and are filled in place by createUnique, which is why the test can
  // inspect them through its own handles afterwards.
  JSONNode rootA = JSONNode::object(), rootB = JSONNode::object();
  ItemPtr a = prototype->createUnique(rootA);
  ItemPtr b = prototype->createUnique(rootB);
  ASSERT_TRUE(a->_isUnique());
  EXPECT_TRUE(Guid::isValid(*a->_uniqueId()));
  EXPECT_NE(a->_uniqueId(), b->_uniqueId());
  ASSERT_EQ(rootA.members().size(), 3u);
  EXPECT_EQ(rootA.members()[0].first, "state");
  EXPECT_EQ(rootA.members()[1].first, "UID");
  EXPECT_EQ(rootA.members()[2].first, "id");
  EXPECT_EQ(rootA.get("id").stringValue(), "pet");

  // STATE_INIT is only a starting value copied into each root: a moves to 5 while b and the record
  // both stay at 1.
  a->_state()->setInt("level", 5);
  EXPECT_EQ(a->_state()->getInt("level"), 5);
  EXPECT_EQ(b->_state()->getInt("level"), 1);
  EXPECT_EQ(record.get("STATE_INIT").get("level").intValue(), 1) << "the record is never written";
  EXPECT_TRUE(rootA.get("state").sameNode(a->_state()->json)) << "the state is the stored object";
}

// STATE_INIT applies only when the root has no state yet: the stored level 7 wins over the initial
// 1. The stored unique id is kept as well, though "abc" is no GUID.
TEST(ItemViews, StoredRootKeepsItsStateAndUniqueId) {
  JSONNode record = parse(R"({"id": "pet", "STATE_INIT": {"level": 1}})");
  JSONNode root = parse(R"({"state": {"level": 7}, "UID": "abc", "id": "pet"})");
  Item item(root, record);
  EXPECT_EQ(item._uniqueId(), "abc");
  EXPECT_EQ(item._state()->getInt("level"), 7);
  EXPECT_EQ(root.get("UID").stringValue(), "abc");
}

TEST(ItemViews, StoredRootTakesTheRecordsId) {
  JSONNode record = parse(R"({"id": "pet"})");
  // The roots cover an id that is missing, equal, outdated, a number and null; each ends as the
  // record's string. The size of 3 is UID, id and a state, which is created even though this
  // record has no STATE_INIT.
  for (const char* root : {R"({"UID": "abc"})", R"({"UID": "abc", "id": "pet"})", R"({"UID": "abc", "id": "old"})",
                           R"({"UID": "abc", "id": 5})", R"({"UID": "abc", "id": null})"}) {
    SCOPED_TRACE(root);
    JSONNode stored = parse(root);
    Item item(stored, record);
    EXPECT_EQ(stored.get("id").kind(), JSONKind::String);
    EXPECT_EQ(stored.get("id").stringValue(), "pet");
    EXPECT_EQ(stored.size(), 3u);
  }
}

// Setters change the JSON silently, so code that edits state must call reportStateChange
// afterwards or listeners hear nothing.
TEST(ItemViews, ChangeEventComesFromTheStateOnly) {
  Item item(JSONNode::object(), parse(R"({"id": "x"})"));
  int changes = 0;
  item._itemChangedNotification().addPermanentListener([&] { ++changes; });
  item._state()->setInt("a", 1);
  EXPECT_EQ(changes, 0) << "setters do not raise";
  item.reportStateChange();
  EXPECT_EQ(changes, 1);
}

TEST(ItemViews, RecordValuesAndTheSharedLevelSetter) {
  struct Case {
    const char* record;
    int maxAmount;
    int level;
  };
  // Absent keys fall back to -1 for the maximum and 1 for the level. A number in quotes is not
  // converted, so "3" also gives -1, while the fractional literal 2.0 is read as 2.
  const Case cases[] = {
      {R"({"id": "a"})", -1, 1},
      {R"({"id": "a", "maxAmount": 3, "availableFromLevel": 4})", 3, 4},
      {R"({"id": "a", "maxAmount": "3", "availableFromLevel": 2.0})", -1, 2},
  };
  for (const Case& c : cases) {
    auto prototype = Item::createPrototype(parse(c.record));
    EXPECT_EQ(prototype->_maxAmount(), c.maxAmount) << c.record;
    EXPECT_EQ(prototype->_availableFromLevel(), c.level) << c.record;
  }
  auto prototype = Item::createPrototype(parse(R"({"id": "a"})"));
  ItemPtr instance = prototype->createUnique(JSONNode::object());
  // The setter writes to the shared record, so calling it on one instance changes the level for
  // the prototype too.
  instance->_availableFromLevel(9);
  EXPECT_EQ(prototype->_availableFromLevel(), 9) << "one record for prototype and instances";
}

// A missing id is reported but not fatal: the item is still built, its id is empty and no id key
// is added to the root.
TEST(ItemViews, RecordWithoutIdIsLogged) {
  LogCapture log;
  JSONNode root = JSONNode::object();
  Item item(root, parse(R"({"title": "nameless"})"));
  EXPECT_FALSE(item._id());
  EXPECT_TRUE(log.contains(LogLevel::Error, "Item does not have ID field: "));
  EXPECT_FALSE(root.has("id"));
}

TEST(ItemFactoryTypes, TypeChoosesTheClass) {
  struct Case {
    const char* type;  // null: no "Type" key
    const char* madeClass;  // null: nothing made
    const char* log;
  };
  const Case cases[] = {
      {nullptr, "Item", nullptr},
      {"Item", "Item", nullptr},
      {"ItemModifier", "ItemModifier", nullptr},
      {"ItemContainerItem", "ItemContainerItem", nullptr},
      {"LeveledValueItem", "LeveledValueItem", nullptr},
      {"CommodityValueContainerItem", nullptr,
       "Class CommodityValueContainerItem does not contain static method 'createPrototype' please add that."},
      {"Inventory", nullptr, "Class Inventory does not contain static method 'createPrototype' please add that."},
      {"NoSuchItemClass", nullptr, "NoSuchItemClass"},
  };
  for (const Case& c : cases) {
    // A fresh capture per case keeps a message logged by an earlier type from satisfying a later
    // check.
    LogCapture log;
    JSONNode record = parse(R"({"id": "thing"})");
    if (c.type) record.set("Type", c.type);
    ItemPtr made = ItemFactory::createPrototype(record);
    if (c.madeClass) {
      ASSERT_TRUE(made) << c.madeClass;
      EXPECT_EQ(made->type().name(), std::string(c.madeClass));
      EXPECT_TRUE(made->_isPrototype());
      EXPECT_EQ(made->_id(), "thing");
      // An instance keeps the class of its prototype.
      EXPECT_EQ(made->createUnique(JSONNode::object())->type().name(), std::string(c.madeClass));
    } else {
      EXPECT_FALSE(made) << c.type;
      EXPECT_TRUE(log.contains(LogLevel::Error, c.log)) << c.type;
    }
  }
}

TEST(ItemFactoryTypes, LeveledValueItemCountsItsValues) {
  // The cast gives null both when nothing was made and when another class was made, so the
  // assertion below covers both.
  auto made = std::dynamic_pointer_cast<LeveledValueItem>(ItemFactory::createPrototype(
      parse(R"({"id": "speed", "Type": "LeveledValueItem", "leveledValues": [{"id": "a"}, {"id": "b"}]})")));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->_leveledValueAmount(), 2);
  EXPECT_TRUE(made->hasLeveledValue("b"));
  EXPECT_FALSE(made->hasLeveledValue("c"));
  // A catalog item never runs an upgrade.
  EXPECT_FALSE(made->hasRunningLeveledValues());
}

TEST_F(ItemsTest, VersionLimitSelectsTheContentEdition) {
  struct Case {
    const char* limit;  // null: no key
    bool inLite, inFull;
  };
  // An absent limit and an empty one both admit the item to either edition. Matching is
  // case-sensitive: "full" and "lite" match neither, which hides the item everywhere.
  const Case cases[] = {{nullptr, true, true}, {"", true, true}, {"LITE", true, false},
                        {"FULL", false, true}, {"full", false, false}, {"lite", false, false}};
  // isItemActive receives only the item, so the edition is switched through this object between
  // the two checks of each case.
  Version* version = make<Version>("Version", {});
  for (const Case& c : cases) {
    JSONNode record = parse(R"({"id": "a"})");
    if (c.limit) record.set("versionLimit", c.limit);
    auto item = Item::createPrototype(record);
    version->content = Version::Content::LITE;
    EXPECT_EQ(VersionMask::isItemActive(*item), c.inLite) << (c.limit ? c.limit : "-");
    version->content = Version::Content::FULL;
    EXPECT_EQ(VersionMask::isItemActive(*item), c.inFull) << (c.limit ? c.limit : "-");
  }
}

// Views held by callers stay on their own record while the inventory changes around them.
TEST_F(ItemsTest, ItemViewsSurviveAddsAndRemovesAroundThem) {
  Catalog* catalog = makeCatalog("Pets", catalogOf(R"({"id": "cat"}, {"id": "dog"}, {"id": "fox"})"));
  Inventory* inv = makeInventory("PetInventory", catalog);
  std::vector<ItemPtr> held;
  for (const char* id : {"cat", "dog", "fox", "cat", "dog"}) held.push_back(inv->add(catalog->getItemWithId(id)));
  ItemPtr kept = held[2];
  // This pointer is taken before the removals and used after them, so it must stay valid while
  // other records come and go.
  JSONParamizer* state = kept->_state();
  std::string uid = *kept->_uniqueId();

  EXPECT_TRUE(inv->remove(held[0].get()));
  EXPECT_TRUE(inv->removeAt(2));  // the second "cat", now at 2
  // Five items less two removed leaves 3; twenty more make 23, and removing one "dog" gives the 22
  // expected below.
  for (int i = 0; i < 20; ++i) inv->add(catalog->getItemWithId("dog"));
  EXPECT_TRUE(inv->removeOneItemWith("dog"));

  state->setInt("stars", 3);
  // setInt raises no event itself, so the change is reported before the stored document is
  // examined.
  kept->reportStateChange();
  EXPECT_EQ(inv->Length(), 22u);
  EXPECT_EQ(inv->jsonItems.size(), 22u);
  frames(1);

  JSONNode stored = storedDocument("PetInventory");
  ASSERT_TRUE(stored.isObject());
  // Counting matches by unique id, rather than stopping at the first, catches a record that was
  // lost as well as one stored twice.
  int found = 0;
  for (const JSONNode& record : stored.get("items").elements()) {
    if (record.get("UID").stringValue() != uid) continue;
    ++found;
    EXPECT_EQ(record.get("id").stringValue(), "fox");
    EXPECT_EQ(record.get("state").get("stars").intValue(), 3);
  }
  EXPECT_EQ(found, 1);

  relaunch();
  // Catalog and inventory are made again after the relaunch, and the old pointers are overwritten
  // rather than reused.
  catalog = makeCatalog("Pets", catalogOf(R"({"id": "cat"}, {"id": "dog"}, {"id": "fox"})"));
  inv = makeInventory("PetInventory", catalog);
  ASSERT_EQ(inv->Length(), 22u);
  // Looking up by id is unambiguous because only one "fox" was ever added; the unique id and the 3
  // stars then show it is the same item.
  ItemPtr fox = inv->getItemWithId("fox");
  ASSERT_TRUE(fox);
  EXPECT_EQ(fox->_uniqueId(), uid);
  EXPECT_EQ(fox->_state()->getInt("stars"), 3);
}

}  // namespace itemstest
