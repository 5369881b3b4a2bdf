/*
 * Registers both value-target classes with the reflection registry, with empty bodies.
 */
#include "TestCommodity.h"

#include "engine/reflect/Registry.h"

namespace datatest {

TW_REGISTER(TestCommodity) {}
TW_REGISTER(TestCurrency) {}

}  // namespace datatest
