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

  // Gains on their way as flying marks: the counter shows the amount without them.
  float incoming() const { return _incoming; }
  void holdIncoming(float a);
  // The gain will not come as marks after all: shows it at once.
  void releaseIncoming(float a);
  // One of `count` marks arrived with its worth: the counter counts it in.
  void markArrived(float worth, int arrived, int count);

protected:
  // Shows the amount after the `arrived`th of `count` marks arrived; the plain update unless a
  // counter counts otherwise.
  virtual void showArrival(int /*arrived*/, int /*count*/) { updateAmount(); }

private:
  float _incoming = 0;
};
