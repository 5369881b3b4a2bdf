#pragma once
// Lists every commodity with one display row each.
#include "economy/Commodities.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class CommodityScreen : public engine::Behaviour {
  TW_CLASS(CommodityScreen, engine::Behaviour)
public:
  // Parent of the rows.
  engine::Ref<engine::GameObject> itemGrid;
  // Written by the scene, not here.
  engine::Ref<engine::Text> titleText;
  engine::Ref<Commodities> commodities;
  // Row template holding a CommodityDisplay.
  engine::Ref<engine::GameObject> commodityDisplayProto;

  void awake() override;
  void onEnable() override;
  // One row per commodity, in the list's order.
  void rebuild();
  // Every row rewrites its amount.
  void resetValues();
  void removeAllProducts();
  void open();
  void close();
};
