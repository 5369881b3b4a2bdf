#pragma once
// The currency of watched ads: store tiles tell prices paid by watching ads by this class.
#include "economy/Currency.h"

class AdCurrency : public Currency {
  TW_CLASS(AdCurrency, Currency)
};
