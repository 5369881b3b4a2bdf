#pragma once
// Sells the next level for a price from a price ladder: by the ladder's current step, or with
// levelIndexBasedPrice by the next level's position in the catalog.
#include "economy/CommodityValue.h"
#include "economy/SteppedCommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class LevelUnlocker : public engine::Behaviour {
  TW_CLASS(LevelUnlocker, engine::Behaviour)
public:
  SteppedCommodityValue unlockingPrices;                // the price ladder
  engine::Ref<CommodityValueDisplay> priceDisplay;      // shows the price when enabled
  bool levelIndexBasedPrice = false;                    // price the next level by its catalog position
  engine::Event<> unlockCompletedEvent;                 // after a paid unlock

  void onEnable() override;

  // The price of unlocking the next level; a value without a commodity when the ladder is empty.
  CommodityValue getPrice() const;
  // Pays the price (with the player dialogs; a store purchase retries) and unlocks when paid.
  void unlockIfPossible();
  // Owns the active level's next level, then refreshes every level.
  void unlockNextLevel();
};
