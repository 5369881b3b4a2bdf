/*
 * Offers the price found by TuneScreen's search as a sink value and reuses the answer until
 * clearCache runs.
 */
#include "progression/tune/TuneSink.h"

#include "engine/reflect/Registry.h"
#include "progression/tune/TuneScreen.h"

TW_REGISTER(TuneSink) {
  r.field("inventory", &TuneSink::inventory);
  r.field("containerUnit", &TuneSink::containerUnit);
  r.method("clearCache", &TuneSink::clearCache);
}

std::shared_ptr<CommodityValue> TuneSink::sinkValue(Commodity* /*limitCommodityTo*/) {
  // The flag is tested instead of the value, because null, meaning no affordable upgrade, is an
  // answer to keep as well.
  if (cached) return cachedSinkValue;
  const CurrencyValue* price = nullptr;
  if (TuneScreen::hasInstance()) TuneScreen::i()->getFirstAvailableItem(inventory.get(), &price, itemFilter.get(), nullptr);
  cachedSinkValue = price ? std::make_shared<CommodityValue>(price->_commodity(), price->amount) : nullptr;
  cached = true;
  invoke("clearCache", 1.0f);
  return cachedSinkValue;
}

void TuneSink::clearCache() {
  cached = false;
  cachedSinkValue.reset();
}
