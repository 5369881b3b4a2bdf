/*
 * Registers the type with no fields and no methods.
 */
#include "ui/DebugEnable.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(DebugEnable) {}
