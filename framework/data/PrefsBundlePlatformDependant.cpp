/*
 * Registers the per-platform bundle class, which adds no registered fields.
 */
#include "framework/data/PrefsBundlePlatformDependant.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(PrefsBundlePlatformDependant) {}
