/*
 * Registers the abstract factory type with reflection, exposing no members of its own.
 */
#include "physics/character/CharacterFactory.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(CharacterFactory) {}
