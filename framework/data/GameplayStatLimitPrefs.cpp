/*
 * Registers the three tunable limit values under the names by which they are looked up.
 */
#include "framework/data/GameplayStatLimitPrefs.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(GameplayStatLimitPrefs) {
  r.field("firstTimeLimit", &GameplayStatLimitPrefs::firstTimeLimit);
  r.field("againLimit", &GameplayStatLimitPrefs::againLimit);
  r.field("maxRepeats", &GameplayStatLimitPrefs::maxRepeats);
}
