/*
 * Polls the key each frame and lets a press through only after the delay since the last enable
 * and, if required, the topmost test; then it asks the system service, when there is one, to move
 * the app back.
 */
#include "ui/KeyForExit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "ui/TopmostUI.h"

TW_REGISTER(KeyForExit) {
  r.field("key", &KeyForExit::key);
  r.field("minTimeFromEnable", &KeyForExit::minTimeFromEnable);
  r.field("needsToTouchElement", &KeyForExit::needsToTouchElement);
  r.field("noTouchOk", &KeyForExit::noTouchOk);
  r.field("enableTime", &KeyForExit::enableTime);
}

void KeyForExit::onEnable() { enableTime = static_cast<float>(engine::Time::realtimeSinceStartup()); }

bool KeyForExit::userCanTouchTheTransform() const { return isTopmostUI(gameObject(), noTouchOk); }

void KeyForExit::update() {
  if (!engine::Input::keyPressed(key)) return;
  // With the default 0.25, an element enabled at 10.0 ignores a press at 10.2 and accepts one at
  // 10.3.
  if (engine::Time::realtimeSinceStartup() <= enableTime + minTimeFromEnable) return;
  if (needsToTouchElement && !userCanTouchTheTransform()) return;
  if (engine::SystemInfo* info = engine::Services::systemInfo()) info->moveTaskToBack();
}
