#include "economy/CurrencyCounter.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(CurrencyCounter) {}

void CurrencyCounter::holdIncoming(float a) { _incoming += a; }

void CurrencyCounter::releaseIncoming(float a) {
  _incoming -= a;
  // Float remainders of shares must not leave the counter a hair short for good.
  if (_incoming < 1e-3f) _incoming = 0;
  updateAmount();
}

void CurrencyCounter::markArrived(float worth, int arrived, int count) {
  _incoming -= worth;
  if (_incoming < 1e-3f) _incoming = 0;
  showArrival(arrived, count);
}
