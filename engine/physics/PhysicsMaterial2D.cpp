/*
 * Registers friction and bounciness by name, so that reflection can read and write them.
 */
#include "engine/physics/PhysicsMaterial2D.h"

#include "engine/reflect/Registry.h"

namespace engine {

TW_REGISTER(PhysicsMaterial2D) {
  r.field("friction", &PhysicsMaterial2D::friction);
  r.field("bounciness", &PhysicsMaterial2D::bounciness);
}

}  // namespace engine
