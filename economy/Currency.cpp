#include "economy/Currency.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(Currency) {
  r.field("maxMarkAmountAdd", &Currency::maxMarkAmountAdd);
  r.field("maxMarkAmountDec", &Currency::maxMarkAmountDec);
}

std::function<void(Currency&, float, int, CurrencyCounter*)> Currency::flyMarksHook;

void Currency::awake() {
  Commodity::awake();
  updateDisplays();
}

void Currency::amountChanged() {
  Commodity::amountChanged();
  updateDisplays();
}

bool Currency::add(float a, bool triggerDialogs, bool cropAmountToMax) {
  if (!Commodity::add(a, triggerDialogs, cropAmountToMax)) return false;
  if (triggerDialogs && flyMarksHook) flyMarksHook(*this, a, maxMarkAmountAdd, nullptr);
  return true;
}

bool Currency::dec(float a, bool triggerDialogs, const std::string&, Action callAfterPurchase) {
  // The commodity's own payment: a derived refusal test still applies through canBeDec.
  if (!commodityDec(a, triggerDialogs, std::move(callAfterPurchase))) return false;
  if (CurrencyCounter* counter = _display(); counter && flyMarksHook) flyMarksHook(*this, -a, maxMarkAmountDec, counter);
  return true;
}

CurrencyCounter* Currency::_display() const {
  CurrencyCounter* first = nullptr;
  for (const auto& d : displays) {
    CurrencyCounter* c = d.get();
    if (!c) continue;
    if (c->gameObject() && c->gameObject()->activeInHierarchy()) return c;
    if (!first) first = c;
  }
  return first;
}

void Currency::addDisplay(CurrencyCounter* display) {
  if (!display) return;
  for (const auto& d : displays)
    if (d.get() == display) {
      display->updateAmount();
      return;
    }
  displays.emplace_back(display);
  display->updateAmount();
}

void Currency::updateDisplays() {
  for (const auto& d : displays)
    if (CurrencyCounter* c = d.get()) c->updateAmount();
}
