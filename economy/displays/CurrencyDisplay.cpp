#include "economy/displays/CurrencyDisplay.h"

#include "economy/Currency.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(CurrencyDisplay) {
  r.field("currency", &CurrencyDisplay::currency);
  r.field("countingText", &CurrencyDisplay::countingText);
  r.method("openStoreButtonPress", &CurrencyDisplay::openStoreButtonPress);
}

void CurrencyDisplay::start() { setUpWith(currency.get()); }

void CurrencyDisplay::setUpWith(Currency* shown) {
  if (!shown) return;
  if (CountingUnitText* counting = countingText.get()) {
    counting->includeUnitSuffix = includeUnitString;
    counting->initWith(shown);
  }
  shown->addDisplay(this);
  updateIcon(shown->getIconSprite());
}

void CurrencyDisplay::updateAmount() {
  CurrencyCounter::updateAmount();
  if (Currency* c = currency.get()) updateAmount(c->amount);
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
