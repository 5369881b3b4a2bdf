/*
 * Registers the runner base, which adds no reflected fields or methods.
 */
#include "gameplay/core/GameplayRunnerBase.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(GameplayRunnerBase) {}
