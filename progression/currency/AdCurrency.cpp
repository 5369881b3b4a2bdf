#include "progression/currency/AdCurrency.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(AdCurrency) {}
