/*
 * Puts the platform's body back to its recorded state at reset, if one is set.
 */
#include "physics/obstacles/PlatformDynamic.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(PlatformDynamic) { r.field("rigidbody2dState", &PlatformDynamic::rigidbody2dState); }

void PlatformDynamic::reset() {
  if (rigidbody2dState) rigidbody2dState->returnState();
}
