#pragma once
// A bundle of the cash store promoted outside it: the widget mirrors the bundle tile's title,
// icon and price, shows only when its usage limiter allows, and its "more info" opens the
// tile's contents box. A bundle already owned (the purchase service keeps it) is not promoted.
#include <string>

#include "economy/displays/StaticCommodityValueDisplay.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/data/GameplayStatLimitter.h"

class BundleStoreProduct;
class CashStorefront;
namespace engine {
class GameObject;
}

class BundleStoreProductPromo : public engine::Behaviour {
  TW_CLASS(BundleStoreProductPromo, engine::Behaviour)
public:
  // Shown while the promotion may show.
  engine::Ref<engine::GameObject> hideRoot;
  // Take the bundle's title, icon and price; optional.
  engine::Ref<engine::Text> title;
  engine::Ref<StaticCommodityValueDisplay> price;
  engine::Ref<engine::Image> icon;
  // When the promotion may show (asked without counting a use).
  GameplayStatLimitter limitter;
  // The store holding the bundle, and its product id.
  engine::Ref<CashStorefront> targetStore;
  std::string targetProductId;
  // The title takes the bundle's title.
  bool replaceTitle = true;
  // The promoted tile; null without a store or when the id names no bundle (runtime).
  engine::Ref<BundleStoreProduct> targetProduct;

  void start() override;
  void onEnable() override;

  // Copies the bundle into the widget.
  void draw();
  // Bound to "more info": opens the bundle's contents box.
  void showPurchaseInfo();
  // Bound to the buy button: starts the bundle's purchase through its tile.
  void buy();
  // Whether the promotion shows now.
  bool shouldShow();

private:
  BundleStoreProduct* target();
};
