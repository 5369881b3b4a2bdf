#pragma once
// A currency's live counter: registered with the currency, which tells it after every change;
// the amount counts up or down to the new value through its counting text. A gain that flies
// to it as marks is counted in as the marks arrive, each in arrivalCountTime.
#include "economy/CurrencyCounter.h"
#include "economy/displays/CountingUnitText.h"

class Currency;

class CurrencyDisplay : public CurrencyCounter {
  TW_CLASS(CurrencyDisplay, CurrencyCounter)
public:
  // The currency shown.
  engine::Ref<Currency> currency;
  // Counts to each new amount; a currency display needs it to show anything.
  engine::Ref<CountingUnitText> countingText;

  void start() override;
  // The currency changed: counts to its amount in the counter's default time.
  void updateAmount() override;
  // Counts to the amount.
  void updateAmount(float amount);
  // Writes the text directly, without the template.
  void updateAmount(const std::string& amountText) override;
  // Bound to a button: opens the currency's store.
  void openStoreButtonPress();

  // Seconds to count in one arrived mark.
  float arrivalCountTime = 0.25f;

protected:
  void showArrival(int arrived, int count) override;
  // Takes the counting text's unit and registers with the currency (which updates at once).
  void setUpWith(Currency* shown);
};
