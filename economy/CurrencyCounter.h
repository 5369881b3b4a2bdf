#pragma once
// An on-screen counter of a currency: an amount display that the currency tells to show the
// amount again after every change (the counter's update; named updateAmount here because a
// behaviour's update is its per-frame call).
#include "economy/displays/AmountDisplay.h"

class CurrencyCounter : public AmountDisplay {
  TW_CLASS(CurrencyCounter, AmountDisplay)
public:
  using AmountDisplay::updateAmount;
  // Shows the currency's current amount.
  virtual void updateAmount() { ++updates; }
  // How often it was told to update (read by tests).
  int updates = 0;
};
