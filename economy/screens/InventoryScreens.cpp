/*
 * Registers the class with the reflection registry, exposing no fields or methods.
 */
#include "economy/screens/InventoryScreens.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(InventoryScreens) {}
