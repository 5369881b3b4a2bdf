/*
 * Registers MeshFilter with an empty body, so no field is listed there.
 */
#include "engine/render/MeshFilter.h"

#include "engine/reflect/Registry.h"

namespace engine {

TW_REGISTER(MeshFilter) {}

}  // namespace engine
