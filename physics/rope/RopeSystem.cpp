/*
 * Registers a marker component with no fields or behaviour of its own.
 */
#include "physics/rope/RopeSystem.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(RopeSystem) {}
