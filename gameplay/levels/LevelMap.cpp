/*
 * Registers both markers for reflection; LevelsControl is registered with no fields.
 */
#include "gameplay/levels/LevelMap.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(LevelMap) { r.field("scrollSnapper", &LevelMap::scrollSnapper); }

TW_REGISTER(LevelsControl) {}
