/*
 * Turns catalog rules, fixed items and commodity values into one cached list of containers and
 * draws one of them by weight. The list is built on first need and kept until
 * rebuildCachedContainersList runs again, so changed sources or catalog filters show only after a
 * rebuild. Availability is not cached: canUserGet is asked anew at each count and draw. A draw
 * scales one uniform value by a sum of weights and walks the candidates to the container it falls
 * on; with useOrders on, they are first narrowed by order.
 */
#include "progression/rewards/RandomContainerSelector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "economy/containers/ItemModifierContainer.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "economy/items/ItemModifier.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/VersionMask.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"
#include "progression/currency/XP.h"

using namespace engine;

using FillItemsFrom = RandomContainerSelector::FillItemsFrom;
TW_REGISTER_AS(FillItemsFrom, "RandomContainerSelector.FillItemsFrom") {
  r.field("addAllItemsFrom", &FillItemsFrom::addAllItemsFrom).transfer();
  r.field("addAllCatalogItemsTo", &FillItemsFrom::addAllCatalogItemsTo).transfer();
  r.field("excludeIds", &FillItemsFrom::excludeIds).transfer();
  r.field("excludeKombuLockedItems", &FillItemsFrom::excludeKombuLockedItems).transfer();
  r.field("excludeWithDataKey", &FillItemsFrom::excludeWithDataKey).transfer();
  r.field("includeOnlyWithDataKey", &FillItemsFrom::includeOnlyWithDataKey).transfer();
  r.field("canBeDoubled", &FillItemsFrom::canBeDoubled).transfer();
}
TW_TRANSFERRABLE(FillItemsFrom);

TW_REGISTER(RandomContainerSelector) {
  r.field("addItems", &RandomContainerSelector::addItems).transfer();
  r.field("addAutoValues", &RandomContainerSelector::addAutoValues).transfer();
  r.field("addItemsFrom", &RandomContainerSelector::addItemsFrom).transfer();
  r.field("limitItemsToVersion", &RandomContainerSelector::limitItemsToVersion).transfer();
  r.field("limitItemsToLevel", &RandomContainerSelector::limitItemsToLevel).transfer();
  r.field("useOrders", &RandomContainerSelector::useOrders).transfer();
}
TW_TRANSFERRABLE(RandomContainerSelector);

namespace {

// Catalog records are outside input: a rarity that is no finite number weighs as an unset one.
float rarityFrom(const Item& item, const char* key) {
  // A missing key reads as 0, which weightOf later turns into a weight of 1.
  float v = item._data().getFloat(key, 0.0f);
  if (std::isfinite(v)) return v;
  Log::error(cat("RandomContainerSelector: ", item._idOrEmpty(), " has no usable \"", key, "\"; read as 0"));
  return 0.0f;
}

// An order and its bias may each take the whole integer range: their sum is kept inside it.
int orderSum(int64_t a, int64_t b) {
  return int(std::clamp<int64_t>(a + b, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The weight of a container in a draw: its rarity, or 1 for a stored rarity that is no finite
// number (a scene may set one), so that no sum becomes infinite.
double weightOf(const CommonContainer& c) {
  // Zero and negative rarities weigh 1 as well, so every weight is above 0 and a container without
  // a rarity stays in the draw.
  float r = c.getRarity();
  return std::isfinite(r) && r > 0 ? double(r) : 1.0;
}

// The first candidate whose running sum reaches the target, else the last one.
std::shared_ptr<CommonContainer> walk(const RandomContainerSelector::ContainerList& candidates, double target,
                                      const std::function<double(const CommonContainer&)>& weight) {
  // Needs at least one candidate, since back() on an empty list is undefined; both callers return
  // before that. A target of 0 takes the first one. With weights 1 and 3 and a target of 2, the
  // sum runs 1, then 4, and the second is taken.
  double running = 0;
  for (const auto& c : candidates) {
    running += weight(*c);
    if (target <= running) return c;
  }
  return candidates.back();
}

}  // namespace

// The two key filters may be set together: an item must then lack the one key and have the other.
// Naming the same key in both leaves no item to add.
bool FillItemsFrom::shouldBeExcluded(const Item& item) const {
  const std::string id = item._idOrEmpty();
  if (std::find(excludeIds.begin(), excludeIds.end(), id) != excludeIds.end()) return true;
  if (!excludeWithDataKey.empty() && item._data().hasKey(excludeWithDataKey)) return true;
  if (!includeOnlyWithDataKey.empty() && !item._data().hasKey(includeOnlyWithDataKey)) return true;
  return false;
}

std::shared_ptr<CommonContainer> RandomContainerSelector::getRandomContainer(bool includeAlwaysContainers) {
  return getWinningContainer(getContainerList(), includeAlwaysContainers);
}

const RandomContainerSelector::ContainerList& RandomContainerSelector::getContainerList() {
  if (!cached) rebuildCachedContainersList();
  return cachedContainersList;
}

// Counts over all order groups, not just the lowest one.
int RandomContainerSelector::getPossibleContainerAmount() {
  int n = 0;
  for (const auto& c : getContainerList())
    if (canUserGet(c.get())) ++n;
  return n;
}

bool RandomContainerSelector::canUserGet(CommonContainer* c) {
  if (!c) return true;
  // The modifier test must come first: an ItemModifierContainer is also an ItemContainer, and the
  // item test below would otherwise answer for it.
  if (auto* modifier = dynamic_cast<ItemModifierContainer*>(c)) return modifier->canBeApplied();
  if (auto* item = dynamic_cast<ItemContainer*>(c)) return !item->hasMaxAmountOfItems();
  return true;
}

void RandomContainerSelector::rebuildCachedContainersList() {
  ContainerList list;
  // fillItemsFrom only ever sets this flag, so it has to be cleared before the rules run.
  lastRebuildContainedExcludedItems = false;
  for (const auto& rule : addItemsFrom)
    if (rule) fillItemsFrom(*rule, list);
  // Fixed items skip the exclusion, version and level filters, which apply only to catalog rules.
  for (const auto& c : addItems)
    if (c) list.push_back(c);
  for (const auto& c : addAutoValues) {
    if (!c) continue;
    if (AutoCommodityValue* value = c->_value()) value->adjust();
    list.push_back(c);
  }
  cachedContainersList = std::move(list);
  cached = true;
}

void RandomContainerSelector::fillItemsFrom(const FillItemsFrom& rule, ContainerList& list) {
  Catalog* catalog = rule.addAllItemsFrom.get();
  if (!catalog) {
    Log::warning("RandomContainerSelector: a rule names no catalog; it adds nothing");
    return;
  }
  // Without an XP instance the player counts as level 1.
  const int level = XP::hasInstance() ? XP::i()->_currentLevel() : 1;
  // The length is read at every step: a catalog may grow while its items are read.
  for (size_t i = 0; i < catalog->Length(); ++i) {
    ItemPtr item = catalog->items[i];
    if (!item || rule.shouldBeExcluded(*item)) continue;
    if (limitItemsToVersion && !VersionMask::isItemActive(*item)) continue;
    // An item available from level 5 is kept at level 5 and left out at level 4.
    // Sweepstake::isEmpty reads the flag to choose its message; items dropped by the tests above
    // do not set it.
    if (limitItemsToLevel && item->_availableFromLevel() > level) {
      lastRebuildContainedExcludedItems = true;
      continue;
    }
    std::shared_ptr<ItemContainer> container;
    if (auto modifier = std::dynamic_pointer_cast<ItemModifier>(item)) {
      auto c = std::make_shared<ItemModifierContainer>();
      c->itemId = modifier->_idOrEmpty();
      c->ContainerOf<Item>::setContent(modifier);
      // A modifier ranks with the item it changes, moved by its own bias.
      if (ItemPtr target = modifier->getTargetItemFromCatalog()) {
        // A bias can move a modifier into another group: order 0 with a bias of -1 gives -1, which
        // makes it an always-container.
        c->setOrder(orderSum(target->_data().getInt("order", 0), modifier->_data().getInt("orderBias", 0)));
        // A target without a rarity counts as 0 here, so a bias of 0.5 gives 0.5, half the weight
        // such a target has by itself.
        c->setRarity(rarityFrom(*target, "rarity") + rarityFrom(*modifier, "rarityBias"));
      } else {
        c->setOrder(modifier->_data().getInt("order", 0));
        c->setRarity(rarityFrom(*modifier, "rarity"));
      }
      container = c;
    } else {
      container = std::make_shared<ItemContainer>();
      container->setContent(item->_idOrEmpty(), catalog, rule.addAllCatalogItemsTo.get());
      container->setOrder(item->_data().getInt("order", 0));
      container->setRarity(rarityFrom(*item, "rarity"));
    }
    container->setCanBeDoubled(rule.canBeDoubled);
    list.push_back(container);
  }
}

std::shared_ptr<CommonContainer> RandomContainerSelector::getWinningContainer(const ContainerList& containers,
                                                                             bool includeAlwaysContainers) {
  // A value outside 0 to 1 is clamped and a non-finite one reads as 0, so a custom uniformValue
  // cannot push the target past the sum.
  auto draw = [this] {
    float r = uniformValue ? uniformValue() : Random::global().value();
    return std::isfinite(r) ? double(std::clamp(r, 0.0f, 1.0f)) : 0.0;
  };

  if (!useOrders) {
    // Only what the player can still get: an item at its "maxAmount", or a modifier already
    // applied, would open into nothing.
    ContainerList candidates;
    double sum = 0;
    for (const auto& c : containers) {
      if (!c || !canUserGet(c.get())) continue;
      candidates.push_back(c);
      sum += weightOf(*c);
    }
    if (candidates.empty()) return nullptr;
    return walk(candidates, draw() * sum, weightOf);
  }

  const int lowest = getLowestOrderNumberFromContainers(containers);
  // -2 also comes back when the available containers all have orders outside -1 to 101; nothing is
  // drawn then, whatever includeAlwaysContainers says.
  if (lowest == -2) return nullptr;
  ContainerList candidates;
  double all = 0, ordered = 0, drawnGroup = 0;
  for (const auto& c : containers) {
    if (!c || !canUserGet(c.get())) continue;
    const int order = c->getOrder();
    const double w = weightOf(*c);
    all += w;
    if (order >= 0) ordered += w;
    if (order == lowest || (order < 0 && includeAlwaysContainers)) {
      candidates.push_back(c);
      if (order >= 0) drawnGroup += w;
    }
  }
  if (candidates.empty()) return nullptr;
  // The drawn group takes the weight of every ordered container, shared by rarity; the
  // always-containers keep their own.
  auto weight = [ordered, drawnGroup](const CommonContainer& c) {
    const double w = weightOf(c);
    if (c.getOrder() < 0 || drawnGroup <= 0) return w;
    // Take group rarities 1 and 3, ordered weights of 8 in total and one always-container of
    // weight 2. The group then weighs 2 and 6, which with the 2 makes 10, equal to the sum of all.
    // The always-container so keeps its chance of 2 in 10.
    return ordered * (w / drawnGroup);
  };
  return walk(candidates, draw() * all, weight);
}

int RandomContainerSelector::getLowestOrderNumberFromContainers(const ContainerList& containers) {
  // -2 stands for nothing found yet. An order of -1 holds only until a real order turns up: -1, 7,
  // 3 gives -1, then 7, then 3.
  int result = -2;
  for (const auto& c : containers) {
    if (!c || !canUserGet(c.get())) continue;
    const int order = c->getOrder();
    if (order < -1 || order > MAX_ORDER_NUMBER) continue;
    if (result == -2) result = order;
    else if (order == -1) continue;
    else if (result == -1 || order < result) result = order;
  }
  return result;
}
