#pragma once
// A fresh installation's starting state (commodity maxima and amounts, starting items and item
// modifiers, all written at once), the re-check of the starting items at every later start, and
// the full reset that wipes every stored value and restarts from the boot scene.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Class.h"

class Commodity;
class Inventory;

class GameInitializer : public engine::Behaviour {
  TW_CLASS(GameInitializer, engine::Behaviour)
public:
  // Plain preference marking a seeded installation (int 1).
  static constexpr const char* INITIALIZED_KEY = "GAME_INITIALIZED";

  class CommodityInitializer {
    TW_CLASS(CommodityInitializer, void)
  public:
    virtual ~CommodityInitializer() = default;
    engine::Ref<Commodity> target;
    // Above 0: the commodity's maximum (its limit turns on).
    float maxAmount = 0;
    // The least amount it starts with.
    float amount = 0;
    void init() const;
  };

  class ItemInitializer {
    TW_CLASS(ItemInitializer, void)
  public:
    virtual ~ItemInitializer() = default;
    engine::Ref<Inventory> targetInventory;
    // Catalog id.
    std::string id;
    // How many the inventory should hold at least.
    int amount = 1;
    virtual void init() const;
  };

  std::vector<CommodityInitializer> commodityInitializers;
  std::vector<ItemInitializer> initialItems;
  std::vector<ItemInitializer> initialItemModifiers;
  // Re-add missing starting items and modifiers at every later start.
  bool alwaysRecheckItems = true;

  // Seeds or re-checks; runs after the commodities and inventories it names have read storage.
  void start() override;

  static bool isInitialized();
  void initCommodities();
  void initItems();
  void initItemModifiers();
  // The full reset: wipe, "InitializeGame", unload the level, load the boot scene.
  void forceInitAndReload();
  // The wiping part of the reset.
  void forceInitEverything();
};
