/*
 * Registers FixedSink with the engine's reflection registry, adding no further fields.
 */
#include "FixedSink.h"

#include "engine/reflect/Registry.h"

namespace economytest {
TW_REGISTER(FixedSink) {}
}  // namespace economytest
