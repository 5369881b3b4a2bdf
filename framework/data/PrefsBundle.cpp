/*
 * Registers the scene preference bundle, with no registered fields of its own.
 */
#include "framework/data/PrefsBundle.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(PrefsBundle) {}
