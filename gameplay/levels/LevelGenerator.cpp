/*
 * Registers the abstract generator type, with nothing of its own to reflect.
 */
#include "gameplay/levels/LevelGenerator.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(LevelGenerator) {}
