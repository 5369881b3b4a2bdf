/*
 * A sink counts as available exactly when sinkValue returns a price.
 */
#include "economy/sinks/CommoditySink.h"

#include "economy/CommodityValue.h"

bool CommoditySink::isAvailable(Commodity* limit) { return sinkValue(limit) != nullptr; }
