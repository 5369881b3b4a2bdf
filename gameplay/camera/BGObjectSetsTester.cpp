/*
 * Registers the marker type without any fields or methods.
 */
#include "gameplay/camera/BGObjectSetsTester.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(BGObjectSetsTester) {}
