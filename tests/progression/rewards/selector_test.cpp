// The container selector: its weighted draw over fixed uniform values, with and without order
// groups, the lowest available order, and the rebuild's filters over a catalog.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "economy/containers/CommodityValueContainer.h"
#include "economy/containers/ItemModifierContainer.h"
#include "economy/items/ItemModificationCatalog.h"
#include "economy/items/ItemModifier.h"
#include "engine/core/Random.h"
#include "progression/currency/XP.h"
#include "progression/rewards/RandomContainerSelector.h"

namespace rewardstest {
namespace {

using ContainerList = RandomContainerSelector::ContainerList;

// One container of a table: its name, order and stored rarity, and whether the player can
// still get it.
struct Box {
  const char* name;
  int order;
  float rarity;
  // Defaults to true, so a row only mentions it when the container cannot be had.
  bool available = true;
};

// Fixture for the draw itself. A test writes its containers as a small table, picks the uniform
// value r and gets back the name of the winner, so each expected winner can be worked out by hand
// from the weights.
class SelectorTest : public RewardsTest {
protected:
  void SetUp() override {
    RewardsTest::SetUp();
    // "gone" can never be had again: its "maxAmount" is 0.
    items = catalog("Items", R"({"id": "gone", "maxAmount": 0}, {"id": "free"})");
    held = inventory("Held", items);
  }
  // The containers of a table, each named through its item id.
  ContainerList boxes(const std::vector<Box>& table) {
    ContainerList list;
    for (const Box& b : table) {
      // Named by its id; the item it holds tells whether it can still be had.
      auto c = std::make_shared<ItemContainer>();
      // This call sets the id, which is just the table's name and need not be in the catalog. The
      // next call swaps in a real item and leaves the id alone, so drawn() can read the name back.
      // The order of the two matters.
      c->setContent(b.name, items, held);
      c->ContainerOf<Item>::setContent(items->getItemWithId(b.available ? "free" : "gone"));
      c->setOrder(b.order);
      c->setRarity(b.rarity);
      list.push_back(c);
    }
    return list;
  }
  // The name of the container drawn with the uniform value r, "none" for none.
  std::string drawn(const std::vector<Box>& table, bool useOrders, bool includeAlways, float r) {
    RandomContainerSelector selector;
    selector.useOrders = useOrders;
    // Replaces the shared generator with a fixed value, which makes the draw repeatable.
    selector.uniformValue = [r] { return r; };
    std::shared_ptr<CommonContainer> won = selector.getWinningContainer(boxes(table), includeAlways);
    // The cast of a null winner gives null as well, so a draw without a winner ends up as "none".
    auto* item = dynamic_cast<ItemContainer*>(won.get());
    return item ? item->itemId : "none";
  }

  Catalog* items = nullptr;
  Inventory* held = nullptr;
};

TEST_F(SelectorTest, DrawWithoutOrdersWeighsByRarityOverWhatCanBeHad) {
  const std::vector<Box> zeroesAndTwo = {{"a", 0, 0}, {"b", 0, 0}, {"c", 0, 2}};
  // The winner is the first container whose running sum reaches T, and a tie goes to the earlier
  // one. At r 0.25, T is 1 and equals the first sum, so "a" wins; at 0.26 it is 1.04 and "b" wins.
  // A rarity of 0 or below weighs 1, so -5 and 3 total 4, and r 0.25 still picks "a".
  const struct Case {
    const char* name;
    std::vector<Box> boxes;
    float r;
    const char* won;
  } cases[] = {
      // Rarities 0, 0 and 2 weigh 1 : 1 : 2, running sums 1, 2, 4 of T = 4r.
      {"r 0", zeroesAndTwo, 0.0f, "a"},
      {"T at the first sum", zeroesAndTwo, 0.25f, "a"},
      {"T past the first sum", zeroesAndTwo, 0.26f, "b"},
      {"T at the second sum", zeroesAndTwo, 0.5f, "b"},
      {"T past the second sum", zeroesAndTwo, 0.51f, "c"},
      {"r 1", zeroesAndTwo, 1.0f, "c"},
      {"a negative rarity weighs 1", {{"a", 0, -5}, {"b", 0, 3}}, 0.25f, "a"},
      {"orders are not read", {{"a", 50, 1}, {"b", 0, 1}, {"c", -1, 1}}, 0.4f, "b"},
      {"what cannot be had is no candidate", {{"a", 0, 1, false}, {"b", 0, 1}}, 0.0f, "b"},
      {"nothing to have", {{"a", 0, 1, false}}, 0.5f, "none"},
      {"an empty list", {}, 0.5f, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(drawn(c.boxes, false, true, c.r), c.won) << c.name;
}

TEST_F(SelectorTest, DrawWithOrdersTakesTheLowestGroupWithTheOrderedWeight) {
  // S sums the rarities of the orders from 0 up, and S2 those of the lowest such group. The rows
  // agree with a weight of rarity * S / S2: here 1 * 8 / 4 = 2 and 3 * 8 / 4 = 6, so the group
  // takes over the share of the higher orders.
  const std::vector<Box> threesAndSeven = {{"3a", 3, 1}, {"3b", 3, 3}, {"7", 7, 4}};
  // Order -1 is weighed beside the chosen group with its own rarity. S is only the 2 of "zero",
  // whose weight stays 2 * 2 / 2 = 2, and with the 2 of "always" the total A is 4.
  const std::vector<Box> alwaysBeside = {{"always", -1, 2}, {"zero", 0, 2}};
  // The flag decides whether orders below 0 may win next to a group; their weight counts in A
  // either way. With "always" left out and r 1, T is 4 but the sums end at 2, so the last
  // candidate takes the rest. Order 150 is handled likewise: it adds to S, and thereby to the
  // group, but is never a candidate.
  const struct Case {
    const char* name;
    std::vector<Box> boxes;
    bool includeAlways;
    float r;
    const char* won;
  } cases[] = {
      // Group 3 alone: S = 8, S2 = 4, weights 2 and 6 of A = 8.
      {"3, 3, 7: T at 3a's weight", threesAndSeven, true, 0.25f, "3a"},
      {"3, 3, 7: T past it", threesAndSeven, true, 0.26f, "3b"},
      {"3, 3, 7: r 1", threesAndSeven, true, 1.0f, "3b"},
      {"7 once the threes are gone", {{"3a", 3, 1, false}, {"3b", 3, 3, false}, {"7", 7, 4}}, true, 0.0f, "7"},
      {"only order -1: own rarities", {{"x", -1, 1}, {"y", -1, 3}}, true, 0.25f, "x"},
      {"only order -1: past the first", {{"x", -1, 1}, {"y", -1, 3}}, true, 0.26f, "y"},
      {"order -1 chooses the group also without the flag", {{"x", -1, 1}, {"y", -1, 3}}, false, 0.9f, "y"},
      {"no order in -1..101 available", {{"deep", -2, 1}, {"high", 150, 1}, {"x", 5, 1, false}}, true, 0.5f, "none"},
      // 150 weighs in S and A: the two order-0 containers share S = 4, 2 each.
      {"order 150 lifts the group: T at 2", {{"p", 0, 1}, {"q", 0, 1}, {"high", 150, 2}}, true, 0.5f, "p"},
      {"order 150 lifts the group: past 2", {{"p", 0, 1}, {"q", 0, 1}, {"high", 150, 2}}, true, 0.51f, "q"},
      {"order 150 is never drawn", {{"p", 0, 1}, {"high", 150, 5}}, true, 1.0f, "p"},
      // A = 4 and the order-0 weight 2: the -1 share falls to the last candidate.
      {"always left out, T below 2", alwaysBeside, false, 0.25f, "zero"},
      {"always left out, T above 2", alwaysBeside, false, 1.0f, "zero"},
      {"always included, T at 2", alwaysBeside, true, 0.5f, "always"},
      {"always included, past 2", alwaysBeside, true, 0.51f, "zero"},
      {"order -2 joins with the flag", {{"zero", 0, 1}, {"deep", -2, 1}}, true, 1.0f, "deep"},
      {"order -2 stays out without it", {{"zero", 0, 1}, {"deep", -2, 1}}, false, 1.0f, "zero"},
      {"a negative rarity weighs 1 in the group", {{"a", 2, -1}, {"b", 2, 1}}, true, 0.5f, "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(drawn(c.boxes, true, c.includeAlways, c.r), c.won) << c.name;
}

// Each draw takes one value of the engine's shared generator, and none when nothing can win.
TEST_F(SelectorTest, EachDrawTakesOneValueOfTheSharedGenerator) {
  // Two equal weights of 1 give T = 2r, so "a" wins up to and including r 0.5.
  const std::vector<Box> halves = {{"a", 0, 1}, {"b", 0, 1}};
  std::set<std::string> winners;
  for (bool useOrders : {false, true}) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
      // The probe is a second generator with the same seed as the shared one. It foretells the
      // value the draw will use and afterwards shows how far the shared generator has moved.
      engine::Random probe(seed);
      const float r = probe.value();
      engine::Random::global().seed(seed);
      // The uniform value is left unset here, so the selector draws from the shared generator.
      RandomContainerSelector selector;
      selector.useOrders = useOrders;
      const std::shared_ptr<CommonContainer> drawn = selector.getWinningContainer(boxes(halves), true);
      auto* won = dynamic_cast<ItemContainer*>(drawn.get());
      ASSERT_TRUE(won);
      EXPECT_EQ(won->itemId, r <= 0.5f ? "a" : "b") << "seed " << seed << ", r " << r;
      winners.insert(won->itemId);
      // Nothing can be had from this list, so the result is null, and the next check proves that
      // no value was spent on it.
      EXPECT_EQ(selector.getWinningContainer(boxes({{"x", 0, 1, false}}), true), nullptr);
      // Both generators have given one value so far, so their second values agree only if the two
      // calls above took exactly one together.
      EXPECT_EQ(engine::Random::global().value(), probe.value()) << "one value a draw, seed " << seed;
    }
  }
  // Without this the loop could pass with seeds that all fall on the same half.
  EXPECT_EQ(winners.size(), 2u) << "the seeds draw both halves";
}

TEST_F(SelectorTest, LowestOrderIsTheLowestAvailableFromZeroTo101) {
  // The result is the smallest available order from 0 to 101, both ends included. If there is
  // none, an available order -1 gives -1, and anything else gives -2. So -2 means that no group
  // can be chosen, and not that an order -2 was found: the list with -2 and 150 gives the same
  // answer as the empty one.
  const struct Case {
    std::vector<Box> boxes;
    int lowest;
  } cases[] = {
      {{}, -2},
      {{{"a", -1, 1}}, -1},
      {{{"a", -1, 1}, {"b", 5, 1}, {"c", 3, 1}}, 3},
      {{{"a", 7, 1}, {"b", -1, 1}, {"c", 2, 1}}, 2},
      {{{"a", 0, 1}, {"b", -1, 1}}, 0},
      {{{"a", 1, 1, false}, {"b", 4, 1}}, 4},
      {{{"a", -2, 1}, {"b", 150, 1}}, -2},
      {{{"a", 101, 1}, {"b", 102, 1}}, 101},
  };
  for (const Case& c : cases) {
    std::string orders;
    // Spells out the orders of the row, since these cases have no name to show on a failure.
    for (const Box& b : c.boxes) orders += std::to_string(b.order) + (b.available ? " " : "(gone) ");
    EXPECT_EQ(RandomContainerSelector::getLowestOrderNumberFromContainers(boxes(c.boxes)), c.lowest) << orders;
  }
}

// A used-up modifier opens into nothing: it is no candidate, with orders or without.
TEST_F(SelectorTest, AnAppliedModifierIsNoLongerDrawn) {
  Catalog* pets = catalog("Pets", R"({"id": "cat"})");
  Inventory* owned = inventory("PetInventory", pets);
  // The hat needs an owned cat to go on. Without it the modifier would have no target item in the
  // inventory it names.
  owned->add(pets->getItemWithId("cat"));
  auto* hats = catalog<ItemModificationCatalog>("Hats", R"(
      {"id": "catHat", "Type": "ItemModifier", "modifierTargetItemId": "cat",
       "modifierTargetInventory": {"name": "PetInventory", "type": "Inventory"},
       "modifications": [{"type": "ADD", "key": "hat", "value": "red"}]})");
  auto modifier = hats->getItemWithId<ItemModifier>("catHat");
  ASSERT_TRUE(modifier);
  auto hat = std::make_shared<ItemModifierContainer>();
  // Sets the item directly through the base overload, as the modifier itself knows its target.
  hat->ContainerOf<Item>::setContent(modifier);
  auto coinsBox = std::make_shared<CommodityValueContainer>(std::make_shared<CommodityValue>(coins, 5));
  const ContainerList list = {hat, coinsBox};
  for (bool useOrders : {false, true}) {
    RandomContainerSelector selector;
    selector.useOrders = useOrders;
    // With r 0 the first candidate in the list wins. That is the hat as long as it counts, and the
    // coins as soon as it does not.
    selector.uniformValue = [] { return 0.0f; };
    EXPECT_EQ(selector.getWinningContainer(list, true), hat) << "orders " << useOrders;
  }
  // Applied straight on the modifier and not by opening the container. The list stays the same
  // object, so the second loop shows that each draw checks anew what can still be had.
  modifier->applyToTargetItem();
  EXPECT_FALSE(RandomContainerSelector::canUserGet(hat.get()));
  for (bool useOrders : {false, true}) {
    RandomContainerSelector selector;
    selector.useOrders = useOrders;
    selector.uniformValue = [] { return 0.0f; };
    EXPECT_EQ(selector.getWinningContainer(list, true), coinsBox) << "orders " << useOrders;
  }
}

// The rules turn a catalog into containers; each filter leaves out its own items.
class SelectorRebuildTest : public RewardsTest {
protected:
  void SetUp() override {
    RewardsTest::SetUp();
    // Apart from the cat each item is there for one rule: the edition limits, the level limit, a
    // data key holding false or 0, and a rarity too large for a float.
    pets = catalog("Pets", R"(
        {"id": "cat", "order": 2, "rarity": 3},
        {"id": "lite", "versionLimit": "LITE"},
        {"id": "full", "versionLimit": "FULL"},
        {"id": "late", "availableFromLevel": 5},
        {"id": "tagFalse", "special": false},
        {"id": "tagZero", "special": 0},
        {"id": "huge", "rarity": 1e300, "order": 7})");
    owned = inventory("PetInventory", pets);
  }
  // The ids of the built list, in list order.
  static std::string ids(RandomContainerSelector& selector) {
    // Joins the ids with spaces and writes "value" for a container that holds no item, so one
    // string comparison checks both content and order.
    std::string out;
    for (const auto& c : selector.getContainerList()) {
      auto* item = dynamic_cast<ItemContainer*>(c.get());
      out += (out.empty() ? "" : " ") + (item ? item->itemId : std::string("value"));
    }
    return out;
  }
  // A new rule each time, because the cases change the one they get.
  std::shared_ptr<RandomContainerSelector::FillItemsFrom> rule() {
    auto r = std::make_shared<RandomContainerSelector::FillItemsFrom>();
    r->addAllItemsFrom = engine::Ref<Catalog>(pets);
    r->addAllCatalogItemsTo = engine::Ref<Inventory>(owned);
    return r;
  }

  Catalog* pets = nullptr;
  Inventory* owned = nullptr;
};

TEST_F(SelectorRebuildTest, RulesKeepWhatTheirFiltersAllow) {
  const struct Case {
    const char* name;
    // An empty function leaves the rule as it is, so those rows test the selector's own version
    // limit alone.
    std::function<void(RandomContainerSelector::FillItemsFrom&)> rule;
    bool limitToVersion;
    const char* ids;
  } cases[] = {
      {"the edition leaves LITE out", {}, true, "cat full late tagFalse tagZero huge"},
      {"every edition", {}, false, "cat lite full late tagFalse tagZero huge"},
      {"excluded ids, exactly", [](auto& r) { r.excludeIds = {"cat", "Full", "late"}; }, true, "full tagFalse tagZero huge"},
      {"without a data key", [](auto& r) { r.excludeWithDataKey = "special"; }, true, "cat full late huge"},
      {"only with a data key, whatever its value", [](auto& r) { r.includeOnlyWithDataKey = "special"; }, true,
       "tagFalse tagZero"},
      {"with and without the same key",
       [](auto& r) {
         // Both filters apply together: the first keeps only the two items with the key, the
         // second removes exactly those, and nothing is left.
         r.includeOnlyWithDataKey = "special";
         r.excludeWithDataKey = "special";
       },
       true, ""},
  };
  for (const Case& c : cases) {
    RandomContainerSelector selector;
    selector.limitItemsToVersion = c.limitToVersion;
    auto r = rule();
    if (c.rule) c.rule(*r);
    // "late" appears in the lists although it asks for level 5, because the level limit is not
    // switched on in this test. "Full" in the excluded ids does not hit "full", as upper and lower
    // case differ.
    selector.addItemsFrom = {r};
    EXPECT_EQ(ids(selector), c.ids) << c.name;
  }
}

TEST_F(SelectorRebuildTest, ContainersTakeTheirItemsOrderRarityAndRule) {
  RandomContainerSelector selector;
  auto r = rule();
  // Set on the rule, so it applies to the containers the rule makes and not to the ones added by
  // hand.
  r->canBeDoubled = true;
  auto fixed = std::make_shared<ItemContainer>();
  fixed->setContent("cat", pets, owned);
  auto value = std::make_shared<AutoCommodityValueContainer>(std::make_shared<AutoCommodityValue>(coins, 40));
  // Keeps the amount at 40 whatever the player owns.
  value->_value()->autoAdjust = false;
  // The fixed containers follow the rules' in the list, the values last.
  selector.addAutoValues = {value};
  selector.addItems = {fixed};
  selector.addItemsFrom = {r};
  // The three sources are assigned in the opposite order, so the order seen here is the selector's
  // own. "lite" is missing although no limit was set, which shows that the version limit is on by
  // default.
  ASSERT_EQ(ids(selector), "cat full late tagFalse tagZero huge cat value");
  // A reference into the selector's cached list. The containers are read through it only up to the
  // rebuild at the end of the test.
  const auto& list = selector.getContainerList();
  auto* cat = dynamic_cast<ItemContainer*>(list[0].get());
  EXPECT_EQ(cat->getOrder(), 2);
  EXPECT_FLOAT_EQ(cat->getRarity(), 3);
  EXPECT_TRUE(cat->getCanBeDoubled());
  EXPECT_EQ(cat->sourceCatalog.get(), pets);
  EXPECT_EQ(cat->targetInventory.get(), owned);
  EXPECT_FALSE(cat->getPrice());
  // Index 5 is "huge": 1e300 does not fit a float, and the container gets 1 instead of infinity.
  EXPECT_FLOAT_EQ(list[5]->getRarity(), 1) << "a rarity past a float's range weighs as none";
  EXPECT_FALSE(list[6]->getCanBeDoubled()) << "a fixed container keeps its own setting";
  // Six containers from the rule, the fixed cat and the value make 8. The cat counts twice, as the
  // two containers are separate.
  EXPECT_EQ(selector.getPossibleContainerAmount(), 8);
  owned->add(pets->getItemWithId("cat"));
  EXPECT_EQ(selector.getPossibleContainerAmount(), 8) << "no \"maxAmount\": the cat stays to get";
  // The list stays until a rebuild.
  selector.addItems.clear();
  EXPECT_EQ(ids(selector), "cat full late tagFalse tagZero huge cat value");
  selector.rebuildCachedContainersList();
  EXPECT_EQ(ids(selector), "cat full late tagFalse tagZero huge value");
}

TEST_F(SelectorRebuildTest, LevelLimitLeavesOutLaterItemsAndSaysSo) {
  // The levels start at 1 and each limit reached adds one: 35 passes 10, 20 and 30 and gives level
  // 4, while 45 passes 40 too and gives level 5, where "late" becomes available.
  XP* xp = make<XP>("XP", [](XP& x) { x.levelLimits = {10, 20, 30, 40}; });
  const struct Case {
    float xp;
    bool limit;
    int level;
    bool late, excluded;
  } cases[] = {{35, false, 4, true, false}, {35, true, 4, false, true}, {45, true, 5, true, false}};
  for (const Case& c : cases) {
    // Adds the difference to the wanted amount, so the rows do not pile up on one another.
    xp->add(c.xp - xp->amount, false, false);
    ASSERT_EQ(xp->_currentLevel(), c.level);
    // A new selector for each row, because a list once built would keep the result of the level
    // before.
    RandomContainerSelector selector;
    selector.limitItemsToLevel = c.limit;
    selector.addItemsFrom = {rule()};
    // Building the list is what sets the flag checked below, so this call has to come first.
    const std::string list = ids(selector);
    EXPECT_EQ(list.find("late") != std::string::npos, c.late) << "level " << c.level << ": " << list;
    // The flag speaks of the level limit only: at level 5 it is false, although the version limit
    // has left "lite" out of the same list.
    EXPECT_EQ(selector._lastRebuildContainedExcludedItems(), c.excluded) << "level " << c.level;
  }
}

TEST_F(SelectorRebuildTest, ModifiersRankWithTheirTargetMovedByTheirBias) {
  // Both hats have the same order, rarity and biases and differ only in their target. The cat
  // exists and the ghost does not, so any difference in rank comes from finding the target.
  auto* hats = catalog<ItemModificationCatalog>("Hats", R"(
      {"id": "catHat", "Type": "ItemModifier", "modifierTargetItemId": "cat", "orderBias": 3, "rarityBias": 0.5,
       "order": 40, "rarity": 9, "modifierTargetInventory": {"name": "PetInventory", "type": "Inventory"},
       "modifications": [{"type": "ADD", "key": "hat", "value": "red"}]},
      {"id": "ghostHat", "Type": "ItemModifier", "modifierTargetItemId": "ghost", "orderBias": 3, "rarityBias": 0.5,
       "order": 40, "rarity": 9, "modifierTargetInventory": {"name": "PetInventory", "type": "Inventory"},
       "modifications": [{"type": "ADD", "key": "hat", "value": "red"}]})");
  RandomContainerSelector selector;
  auto r = std::make_shared<RandomContainerSelector::FillItemsFrom>();
  // The rule names no inventory to deliver to, which is why the containers have none below. The
  // modifiers name their target inventory themselves.
  r->addAllItemsFrom = engine::Ref<Catalog>(hats);
  selector.addItemsFrom = {r};
  const auto& list = selector.getContainerList();
  ASSERT_EQ(list.size(), 2u);
  // For the hat with a target its own order 40 and rarity 9 are ignored, and the biases go on top
  // of the cat's 2 and 3. Without a target the biases are ignored, and the hat's own 40 and 9
  // count.
  const struct Case {
    const char* name;
    int order;
    float rarity;
  } cases[] = {{"with its target: the cat's 2 + 3, 3 + 0.5", 5, 3.5f}, {"without one: its own", 40, 9}};
  for (size_t i = 0; i < 2; ++i) {
    auto* m = dynamic_cast<ItemModifierContainer*>(list[i].get());
    // Checks both the kind of container and that it holds a modifier, since the lines below
    // dereference it.
    ASSERT_TRUE(m && m->_itemModifier()) << cases[i].name;
    EXPECT_FALSE(m->targetInventory.get()) << cases[i].name;
    EXPECT_EQ(m->getOrder(), cases[i].order) << cases[i].name;
    EXPECT_FLOAT_EQ(m->getRarity(), cases[i].rarity) << cases[i].name;
  }
}

}  // namespace
}  // namespace rewardstest
