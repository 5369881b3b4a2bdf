#pragma once
// The upgrade screen of one item: a row per leveled value, each offering its next step. It
// keeps two limits: at most maxConcurrentTunes steps under way at once on the item, and no
// value may step up while it leads another of the item by maxDifferenceOnLevels levels.
#include <memory>
#include <string>
#include <vector>

#include "economy/CommodityValue.h"
#include "economy/inventory/Inventory.h"
#include "economy/items/LeveledValueItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/core/NotificationContent.h"
#include "framework/core/Singleton.h"
#include "ui/MessageBoxView.h"

class LeveledValueListing;

class TuneScreen : public SingletonBehaviour<TuneScreen> {
  TW_CLASS(TuneScreen, engine::Behaviour)
public:
  // The parent of the rows.
  engine::Ref<engine::GameObject> itemGrid;
  engine::Ref<engine::Text> titleText;
  // "name": the item's title.
  std::string titleTextTemplate = "${name}";
  // The row template; carries a LeveledValueListing.
  engine::Ref<engine::GameObject> tuneItemPrototype;
  // 0 or below: no limit.
  int maxConcurrentTunes = -1;
  // Below 0: no limit.
  int maxDifferenceOnLevels = -1;
  MessageBoxView maxConcurrentTunesReachedMessage;
  // "item_name", "value_name" and "value" are filled per row.
  NotificationContent upgradeCompleteNotification;
  // The rows of the open item (a place left empty for a row without a listing).
  std::vector<engine::Ref<LeveledValueListing>> listings;

  static Inventory* _currentInventory() { return currentInventory.get(); }
  static const std::shared_ptr<LeveledValueItem>& _currentItem() { return currentItem; }

  void openWith(Inventory* inventory, std::shared_ptr<LeveledValueItem> item);
  void openWithFirstAvailableItem(Inventory* inventory);
  // The first item of the inventory with an affordable next step (price set to it); else the
  // last one that could step up at all, with no price; null when none can.
  std::shared_ptr<LeveledValueItem> getFirstAvailableItem(Inventory* inventory, const CurrencyValue** price,
                                                          const Item* itemFilter, const Commodity* currencyFilter);
  bool hasItemMaxConcurrentTunesRunning(const Item* item, bool showDialogs);
  bool hasCurrentItemMaxConcurrentTunesRunning(bool showDialogs);
  bool hasConcurrentTunesLimit() const { return maxConcurrentTunes > 0; }
  bool hasMaxDifferenceToOthersOnCurrentItem(const LeveledValue* leveledValue) const;
  void updateListings();
  void close();

private:
  void removeAllRows();
  static inline engine::Ref<Inventory> currentInventory;
  static inline std::shared_ptr<LeveledValueItem> currentItem;
};
