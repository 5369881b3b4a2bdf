#pragma once
// An on-screen counter of a currency: told to show the amount again after every change.
#include "engine/core/Behaviour.h"

class CurrencyCounter : public engine::Behaviour {
  TW_CLASS(CurrencyCounter, engine::Behaviour)
public:
  // Shows the currency's current amount.
  virtual void updateAmount() { ++updates; }
  // How often it was told to update (read by tests).
  int updates = 0;
};
