/*
 * Registers the abstract participant type, with no fields or methods of its own.
 */
#include "gameplay/core/GameplayComponent.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(GameplayComponent) {}
