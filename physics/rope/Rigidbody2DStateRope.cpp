/*
 * Restores the body first, so that the parent rope's mesh, if there is one, is updated from the
 * restored pose.
 */
#include "physics/rope/Rigidbody2DStateRope.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "physics/rope/RopeMesh.h"

TW_REGISTER(Rigidbody2DStateRope) {}

void Rigidbody2DStateRope::returnState() {
  Rigidbody2DState::returnState();
  if (auto* mesh = getComponentInParent<RopeMesh>()) mesh->UpdateRopeMesh();
}
