/*
 * Takes a new GUID from the engine on each call, keeping no counter here.
 */
#include "framework/core/UniqueID.h"

#include "engine/platform/Guid.h"

std::string UniqueID::consumeNext() { return engine::Guid::newGuid(); }
