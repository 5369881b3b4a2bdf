/*
 * Reparents its object once, in awake; without a game camera at that moment the object keeps its
 * parent.
 */
#include "gameplay/camera/ParentToGameCamera.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "gameplay/camera/GameCamera.h"

TW_REGISTER(ParentToGameCamera) {}

void ParentToGameCamera::awake() {
  if (engine::Camera* camera = GameCamera::get()) gameObject()->setParent(camera->gameObject(), true);
}
