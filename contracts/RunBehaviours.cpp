/*
 * Registers the abstract run behaviours under their names, without any fields.
 */
#include "contracts/RunBehaviours.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(GameplayComponent) {}
TW_REGISTER(CoinBurster) {}
