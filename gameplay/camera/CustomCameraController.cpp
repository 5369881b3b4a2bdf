/*
 * Moves its own transform during a run by a share of the remaining distance on each frame, with
 * the characters' centre as the target and GameCamera's screen fraction deciding whether to move.
 * awake must record initialPos first, because it is both the floor of each follow step and the
 * place that run starts, exits and cancels return to. The lock limits only the upward side, in
 * moveToward.
 */
#include "gameplay/camera/CustomCameraController.h"

#include <algorithm>

#include "engine/core/Find.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Screen.h"
#include "gameplay/camera/CameraLockTricker.h"
#include "gameplay/camera/GameCamera.h"
#include "gameplay/core/GameManagerBase.h"
#include "physics/character/CharacterMain.h"
#include "physics/character/CharacterManager.h"

using engine::Vector3;

TW_REGISTER(CustomCameraController) {
  r.field("moveMinimumY", &CustomCameraController::moveMinimumY);
  r.field("moveFallZone", &CustomCameraController::moveFallZone);
  r.field("followSpeed", &CustomCameraController::followSpeed);
  r.field("initialYFix", &CustomCameraController::initialYFix);
  r.field("ultraWideScreenAspectLimit", &CustomCameraController::ultraWideScreenAspectLimit);
  r.field("failTrigger", &CustomCameraController::failTrigger);
  r.method("lockMovement", &CustomCameraController::lockMovement);
  r.method("unlockMovement", &CustomCameraController::unlockMovement);
  r.method("startBonusCollection", &CustomCameraController::startBonusCollection);
}

void CustomCameraController::awake() {
  initialPos = transform()->position();
  if (!engine::findObjectOfType<CameraLockTricker>(true)) {
    // The shift goes into initialPos itself, so the floor and the later resets use the shifted
    // height too.
    initialPos.y += initialYFix;
    transform()->setPosition(initialPos);
  }
  int width = engine::Screen::width();
  currentAspect = width > 0 ? float(engine::Screen::height()) / float(width) : 0.0f;
}

void CustomCameraController::start() {
  engine::Camera* camera = GameCamera::get();
  // Height over width: 2400 by 1080 gives 2.22 and passes the default 1.79, 1920 by 1080 gives
  // 1.78 and does not. An orthographic view's bottom edge depends on this size, so it is set
  // before the fail trigger is placed.
  if (camera && currentAspect > ultraWideScreenAspectLimit) camera->orthographicSize = 6.0f;
  if (engine::GameObject* trigger = failTrigger.get()) {
    Vector3 p = trigger->transform()->position();
    p.y = GameCamera::viewBottomY();
    trigger->transform()->setPosition(p);
  }
}

void CustomCameraController::update() {
  GameManagerBase* game = GameManagerBase::i();
  if (game && game->inGame) follow();
}

void CustomCameraController::follow() {
  CharacterManager* characters = CharacterManager::i();
  if (!characters || !characters->getCharacter(0)) return;
  Vector3 target = characters->getCenterOfCharacters();
  // The screen fraction is measured on this raised point, so both zone tests shift with it.
  if (bonusCollection) target.y += 1.0f;
  float f = GameCamera::screenFraction(target);
  CharacterMain* pet = characters->getCharacter<CharacterMain>(0);
  if (pet && (pet->isFallingOutOfScreen() || (f < moveFallZone && pet->isGoingDown()))) {
    pet->markFalledOutOfScreen();
    moveToward(target);
    return;
  }
  if (f > moveMinimumY && transform()->position().y < target.y) moveToward(target);
}

void CustomCameraController::moveToward(Vector3 target) {
  Vector3 p = transform()->position();
  // From y 2 towards 6 at speed 0.5 the first frame gives 4 and the next 5. The cap is applied
  // after the floor, so with a cap of 4.5 the second frame stops there.
  float y = std::max(initialPos.y, p.y + (target.y - p.y) * followSpeed);
  if (locked) y = std::min(y, lockedTopPosition.y);
  float z = p.z + (target.z - p.z) * followSpeed;
  transform()->setPosition(Vector3(p.x, y, z));
}

void CustomCameraController::lockMovement() {
  locked = true;
  // A repeated lock takes the height of that moment as the new cap.
  lockedTopPosition = transform()->position();
}

void CustomCameraController::gameplayStarted() {
  transform()->setPosition(initialPos);
  bonusCollection = false;
  locked = false;
}

void CustomCameraController::gameplayExit() { transform()->setPosition(initialPos); }

void CustomCameraController::gameplayCancelled() { transform()->setPosition(initialPos); }
