/*
 * Registers the type by name, with no fields or methods.
 */
#include "progression/timed/TimedCommodityDisplay.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(TimedCommodityDisplay) {}
