/*
 * Reset hands over to the linked group of recorded states, and does nothing without one.
 */
#include "physics/obstacles/MultiDynamicObstacle.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(MultiDynamicObstacle) { r.field("rigidbody2dStates", &MultiDynamicObstacle::rigidbody2dStates); }

void MultiDynamicObstacle::reset() {
  if (rigidbody2dStates) rigidbody2dStates->returnStates();
}
