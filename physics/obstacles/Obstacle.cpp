/*
 * Registers reset on the base class; being virtual, it runs a subclass's override.
 */
#include "physics/obstacles/Obstacle.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(Obstacle) { r.method("reset", &Obstacle::reset); }
