/*
 * Registers an empty behaviour, exposing no fields or methods.
 */
#include "ui/PEDestoryTimed.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(PEDestoryTimed) {}
