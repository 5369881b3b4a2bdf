#include "gameplay/levels/LevelDetailsBase.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(LevelDetailsBase) {
  r.field("gameCamera", &LevelDetailsBase::gameCamera);
  r.field("deleteOnAwake", &LevelDetailsBase::deleteOnAwake);
  r.method("initLevel", &LevelDetailsBase::initLevel);
  r.method("resetLevel", &LevelDetailsBase::resetLevel);
  r.method("resetLevelToPreviousContinuePoint", &LevelDetailsBase::resetLevelToPreviousContinuePoint);
}

void LevelDetailsBase::awake() {
  if (engine::GameObject* doomed = deleteOnAwake.get()) {
    // Deactivated first so that nothing of it runs in the frame before it is gone.
    doomed->setActive(false);
    engine::Object::destroy(doomed);
    deleteOnAwake.reset();
  }
  initLevel();
}
