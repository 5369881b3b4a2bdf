#include "physics/rope/Rigidbody2DStateRope.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(Rigidbody2DStateRope) {}

void Rigidbody2DStateRope::returnState() {
  Rigidbody2DState::returnState();
  // The rope's mesh follows its links by itself once one exists; nothing to rebuild here yet.
}
