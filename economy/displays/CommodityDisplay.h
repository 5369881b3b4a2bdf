#pragma once
// A commodity's stored amount and icon.
#include "economy/displays/AmountDisplay.h"

class Commodity;

class CommodityDisplay : public AmountDisplay {
  TW_CLASS(CommodityDisplay, AmountDisplay)
public:
  // The commodity shown.
  engine::Ref<Commodity> commodity;

  Commodity* _commodity() const { return commodity.get(); }
  void setCommodity(Commodity* c);

  void start() override;
  // Rewrites the amount text from the commodity.
  void updateAmount();
  using AmountDisplay::updateAmount;
};
