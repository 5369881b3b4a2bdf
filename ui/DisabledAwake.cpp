/*
 * Reads each object's own active flag before switching it on, so that the old value can be put
 * back.
 */
#include "ui/DisabledAwake.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(DisabledAwake) { r.field("sendTo", &DisabledAwake::sendTo); }

void DisabledAwake::awake() {
  for (auto& ref : sendTo) {
    engine::GameObject* o = ref.get();
    if (!o) continue;
    const bool was = o->activeSelf();
    o->setActive(true);
    o->setActive(was);
  }
}
