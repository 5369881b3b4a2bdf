/*
 * Switches the target by its mask; when the target is its own object, hiding it means that
 * something else must activate it before the next test.
 */
#include "gameplay/startup/GameModeActivator.h"

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(GameModeActivator) {
  r.field("target", &GameModeActivator::target);
  r.field("activeIn", &GameModeActivator::activeIn);
}

void GameModeActivator::onEnable() {
  if (!target.get()) target = Ref<GameObject>(gameObject());
  target.get()->setActive(activeIn.isActive());
}
