/*
 * Registers the marker type with no fields or methods.
 */
#include "ui/Overlay.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(Overlay) {}
