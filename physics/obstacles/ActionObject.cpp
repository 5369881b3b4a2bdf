/*
 * Registers the behaviour, exposing its member actionType as "type".
 */
#include "physics/obstacles/ActionObject.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(ActionObject) { r.field("type", &ActionObject::actionType); }
