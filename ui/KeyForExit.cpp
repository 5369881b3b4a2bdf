#include "ui/KeyForExit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "engine/ui/EventSystem.h"

TW_REGISTER(KeyForExit) {
  r.field("key", &KeyForExit::key);
  r.field("minTimeFromEnable", &KeyForExit::minTimeFromEnable);
  r.field("needsToTouchElement", &KeyForExit::needsToTouchElement);
  r.field("noTouchOk", &KeyForExit::noTouchOk);
  r.field("enableTime", &KeyForExit::enableTime);
}

void KeyForExit::onEnable() { enableTime = static_cast<float>(engine::Time::realtimeSinceStartup()); }

bool KeyForExit::userCanTouchTheTransform() const {
  const engine::Vector3 world = transform()->position();
  engine::Vector2 screen{world.x, world.y};
  // Overlay UI lives in screen pixels already; anything else goes through the main camera.
  if (engine::Camera* cam = engine::Camera::main()) {
    const engine::Vector3 p = cam->worldToScreenPoint(world);
    screen = {p.x, p.y};
  }
  const auto hits = engine::EventSystem::raycastAll(screen);
  if (hits.empty()) return noTouchOk;
  for (const engine::GameObject* o = hits.front().gameObject.get(); o; o = o->parent())
    if (o == gameObject()) return true;
  return false;
}

void KeyForExit::update() {
  if (!engine::Input::keyPressed(key)) return;
  if (engine::Time::realtimeSinceStartup() <= enableTime + minTimeFromEnable) return;
  if (needsToTouchElement && !userCanTouchTheTransform()) return;
  if (engine::SystemInfo* info = engine::Services::systemInfo()) info->moveTaskToBack();
}
