/*
 * Turns a collider's entry into the level area into a lockMovement or unlockMovement call on the
 * current camera controller. Nothing happens outside a run, for a collider whose layer is not in
 * the mask, or while no controller exists.
 */
#include "gameplay/camera/CameraLockTricker.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Registry.h"
#include "gameplay/camera/CustomCameraController.h"
#include "gameplay/core/GameManagerBase.h"

TW_REGISTER(CameraLockTricker) {
  r.field("type", &CameraLockTricker::lockType);
  r.field("visitLayerMask", &CameraLockTricker::visitLayerMask);
}

void CameraLockTricker::onTriggerEnter2D(engine::Collider2D* other) {
  GameManagerBase* game = GameManagerBase::i();
  if (!game || !game->inGame || !other) return;
  if (!engine::Layers::inMask(other->gameObject()->layer(), visitLayerMask)) return;
  CustomCameraController* controller = CustomCameraController::i();
  if (!controller) return;
  if (lockType == Type::LOCK) controller->lockMovement();
  else controller->unlockMovement();
}
