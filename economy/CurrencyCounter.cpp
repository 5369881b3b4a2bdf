#include "economy/CurrencyCounter.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(CurrencyCounter) {}
