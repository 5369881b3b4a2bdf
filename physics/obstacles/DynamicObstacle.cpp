/*
 * Reset hands over to the linked recorder, and does nothing without one.
 */
#include "physics/obstacles/DynamicObstacle.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(DynamicObstacle) { r.field("rigidbody2dState", &DynamicObstacle::rigidbody2dState); }

void DynamicObstacle::reset() {
  if (rigidbody2dState) rigidbody2dState->returnState();
}
