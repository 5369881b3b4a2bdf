/*
 * Keeps a counting text in step with a currency. start passes the currency to setUpWith, which
 * prepares the counting text and registers this display; changes then come in through updateAmount
 * and arriving marks through showArrival. Both count to the currency's amount less incoming(), so
 * a gain still on its way is not shown early.
 */
#include "economy/displays/CurrencyDisplay.h"

#include "economy/Currency.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(CurrencyDisplay) {
  r.field("currency", &CurrencyDisplay::currency);
  r.field("countingText", &CurrencyDisplay::countingText);
  r.field("arrivalCountTime", &CurrencyDisplay::arrivalCountTime);
  r.method("openStoreButtonPress", &CurrencyDisplay::openStoreButtonPress);
}

void CurrencyDisplay::start() { setUpWith(currency.get()); }

// shown is not stored: later updates read the currency field, so both should name the same
// currency.
void CurrencyDisplay::setUpWith(Currency* shown) {
  if (!shown) return;
  if (CountingUnitText* counting = countingText.get()) {
    counting->includeUnitSuffix = includeUnitString;
    counting->initWith(shown);
  }
  // Registering updates the display at once, so the counting text must have its unit and starting
  // amount by now.
  shown->addDisplay(this);
  updateIcon(shown->getIconSprite());
}

void CurrencyDisplay::updateAmount() {
  CurrencyCounter::updateAmount();
  // With an amount of 120 and incoming() at 20, the text counts to 100.
  if (Currency* c = currency.get()) updateAmount(c->amount - incoming());
}

void CurrencyDisplay::showArrival(int arrived, int count) {
  Currency* c = currency.get();
  if (!c) return;
  CountingUnitText* counting = countingText.get();
  if (counting) counting->set(c->amount - incoming(), arrivalCountTime);
  engine::Log::info(engine::cat(gameObject()->name(), ": mark ", arrived, " of ", count, " arrived, shows ",
                                counting ? counting->value : c->amount - incoming(), " counting to ", c->amount - incoming()));
}

void CurrencyDisplay::updateAmount(float amount) {
  if (CountingUnitText* counting = countingText.get()) counting->set(amount, -1);
}

void CurrencyDisplay::updateAmount(const std::string& amountText) {
  if (engine::Text* t = text.get()) t->setText(amountText);
}

void CurrencyDisplay::openStoreButtonPress() {
  if (Currency* c = currency.get()) c->openStore();
}
