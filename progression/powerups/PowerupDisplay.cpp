#include "progression/powerups/PowerupDisplay.h"

#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"

using namespace engine;

TW_REGISTER(PowerupDisplay) {
  r.field("showWhenTimerIsRunning", &PowerupDisplay::showWhenTimerIsRunning);
  r.field("showWhenTimerIsFinished", &PowerupDisplay::showWhenTimerIsFinished);
  r.field("autoSetToFirstActive", &PowerupDisplay::autoSetToFirstActive);
  r.method("setToFirstActive", &PowerupDisplay::setToFirstActive);
  r.method("clear", &PowerupDisplay::clear);
  r.method("updateVisuals", &PowerupDisplay::updateVisuals);
}

void PowerupDisplay::onEnable() {
  updateVisuals();
  if (autoSetToFirstActive) setToFirstActive();
}

void PowerupDisplay::setToFirstActive() {
  setTo(Powerups::hasInstance() ? Powerups::i()->getFirstActivePowerup() : nullptr);
}

void PowerupDisplay::setTo(const Powerups::ActivePowerup* powerup) {
  cancelInvoke("updateVisuals");
  if (!powerup || !powerup->timer) {
    timer.reset();
    updateVisuals();
    return;
  }
  timer = powerup->timer;
  if (powerup->item) updateIcon(Sprite::load(powerup->item->_data().getString("icon", "")));
  updateVisuals();
  closed = false;
  invokeRepeating("updateVisuals", 1, 1);
}

void PowerupDisplay::updateVisuals() {
  if (!gameObject()->activeInHierarchy()) return;
  GameObject* running = showWhenTimerIsRunning.get();
  GameObject* finished = showWhenTimerIsFinished.get();
  if (!timer) {
    if (finished) finished->setActive(true);
    if (running) running->setActive(false);
    return;
  }
  updateAmount(timer->getTimeLeftString(includeUnitString));
  const bool ended = timer->_ended();
  if (finished) finished->setActive(ended);
  if (running) running->setActive(!ended);
  if (ended && !closed) {
    closed = true;
    cancelInvoke("updateVisuals");
  }
}
