#pragma once
// The store whose tiles are sold for real money: currency packages, features, items and
// bundles. After each build it scales the packages by the package multiplier (sale campaigns
// set it), shows each package's bonus over the smallest one of its currency, and applies the
// tiles' stored visibility switches.
#include <string>
#include <vector>

#include "economy/store/Storefront.h"

class CashCampaigns;
class CashProduct;
class CurrencyStoreProduct;
class PrefsBundle;

class CashStorefront : public Storefront {
  TW_CLASS(CashStorefront, Storefront)
public:
  // Package amounts are multiplied by this (1 outside sale campaigns; kept within 1 to 4).
  int packageSizeMultiplicator = 1;
  // Holds the tiles' visibility switches; optional.
  engine::Ref<PrefsBundle> settingsBundle;
  // The sale campaigns, when the game has them; told of each package bought here. May be empty.
  engine::Ref<CashCampaigns> campaigns;
  // Hide the tutorial pages when the store opens (the game has none yet).
  bool closeTutorialsOnOpen = false;
  // After the last build (runtime): the active currency tiles, and every cash tile.
  std::vector<engine::Ref<CurrencyStoreProduct>> currencyProducts;
  std::vector<engine::Ref<CashProduct>> cashProducts;
  // New product details arrived; the next enable redoes the post-build step.
  bool productsUpdated = false;

  void onEnable() override;
  void afterRebuild() override;
  // A product bought in this store was delivered.
  virtual void userPurchased(const std::string& productId);

  // The first cash tile with the product id, or null.
  CashProduct* getCashProductWithId(std::string_view id) const;
  // Package multiplier of a campaign, and back to 1; the post-build step follows at once.
  void activateCampaign(int packageMultiplier);
  void deactivateCampaigns();

private:
  // The tile and every object between it and the store are active (the store itself may be closed).
  bool shownInStore(const engine::Transform* t) const;
};

// A cash store opened for one product at a time (an item tile's real-money get).
class QuickCashStorefront : public CashStorefront {
  TW_CLASS(QuickCashStorefront, CashStorefront)
public:
  // Every cash tile under the store, gathered on first use.
  std::vector<engine::Ref<CashProduct>> quickCashProducts;

  void userPurchased(const std::string& productId) override;
  // A rebuild replaces the tiles: the list is gathered again.
  void afterRebuild() override;
  // Shows the tile of the product and opens the store; false (warned) when there is none.
  bool openWith(std::string productId);
  CashProduct* getCashProduct(std::string_view id);
  template <class T>
  T* getCashProductAs(std::string_view id) {
    return dynamic_cast<T*>(getCashProduct(id));
  }
  void updateProductsList(bool force);

private:
  bool _gathered = false;
};
