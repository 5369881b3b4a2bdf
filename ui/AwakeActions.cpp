/*
 * Registers the event as a field, so a scene can bind the calls that awake raises.
 */
#include "ui/AwakeActions.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(AwakeActions) { r.field("actions", &AwakeActions::actions); }
