/*
 * Turns the pointer state into Down, Drag and Up dispatches at its world position. While there is
 * no game camera nothing is sent and _down keeps its value.
 */
#include "physics/input/ColliderPointerInput.h"

#include "engine/input/Input.h"
#include "engine/physics/ColliderPointerHandler.h"
#include "engine/physics/Physics2D.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "physics/character/CharacterRunLinks.h"

using namespace engine;

TW_REGISTER(ColliderPointerInput) {}

void ColliderPointerInput::update() {
  Camera* camera = CharacterRunLinks::gameCamera();
  if (!camera) return;
  Vector2 p = Input::pointerPosition();
  Vector2 world(camera->screenToWorldPoint(Vector3(p.x, p.y, 0)));
  if (Input::pointerPressed()) {
    _down = true;
    Physics2D::dispatchPointer(world, PointerPhase::Down);
  }
  if (!_down) return;
  if (Input::pointerHeld()) Physics2D::dispatchPointer(world, PointerPhase::Drag);
  // The not-held test also ends a press whose release frame passed without a camera, so its Down
  // is still followed by an Up.
  if (Input::pointerReleased() || !Input::pointerHeld()) {
    _down = false;
    Physics2D::dispatchPointer(world, PointerPhase::Up);
  }
}
