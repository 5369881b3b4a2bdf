#pragma once
// An item tile of a powerup: while that powerup runs, its countdown shows and the item can be
// neither bought nor selected.
#include "economy/displays/TimerDisplay.h"
#include "economy/store/ItemStoreProduct.h"

class PowerupItemStoreProduct : public ItemStoreProduct {
  TW_CLASS(PowerupItemStoreProduct, ItemStoreProduct)
public:
  // The running powerup's countdown; optional.
  engine::Ref<TimerDisplay> timerDisplay;

  // The tile follows its powerup's start and end while it is on screen.
  void onEnable() override;
  void onDisable() override;
  void updateInfo() override;
  bool isBuyingAllowed() override;
  bool isSelectingAllowed() override;

  // The powerup with the tile's id is running.
  bool isPowerupRunning() const;
};
