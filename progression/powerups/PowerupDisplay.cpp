/*
 * Shows one countdown at a time: setTo takes over a powerup's timer and starts a refresh every
 * second, and updateVisuals writes the time left and switches the running and finished objects.
 * The refresh cancels itself when it first sees the timer ended. Having no timer at all is shown
 * as finished.
 */
#include "progression/powerups/PowerupDisplay.h"

#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"

using namespace engine;

TW_REGISTER(PowerupDisplay) {
  r.field("showWhenTimerIsRunning", &PowerupDisplay::showWhenTimerIsRunning);
  r.field("showWhenTimerIsFinished", &PowerupDisplay::showWhenTimerIsFinished);
  r.field("autoSetToFirstActive", &PowerupDisplay::autoSetToFirstActive);
  r.field("activeIndex", &PowerupDisplay::activeIndex);
  r.method("setToFirstActive", &PowerupDisplay::setToFirstActive);
  r.method("clear", &PowerupDisplay::clear);
  r.method("updateVisuals", &PowerupDisplay::updateVisuals);
}

void PowerupDisplay::onEnable() {
  // Brings a countdown set earlier up to date, since updateVisuals skips its work while the object
  // is inactive.
  updateVisuals();
  if (autoSetToFirstActive) setToFirstActive();
}

void PowerupDisplay::setToFirstActive() {
  if (activeIndex < 0) {
    Log::warning("PowerupDisplay: the active index " + std::to_string(activeIndex) + " counts no powerup; the first is shown");
    activeIndex = 0;
  }
  const Powerups::ActivePowerup* shown = nullptr;
  if (Powerups::hasInstance()) {
    const auto& running = Powerups::i()->getActivePowerups();
    // Counted from 0 in the registry's order: with two powerups running, index 1 shows the second
    // and index 2 shows none.
    if (size_t(activeIndex) < running.size()) shown = &std::next(running.begin(), activeIndex)->second;
  }
  setTo(shown);
}

void PowerupDisplay::setTo(const Powerups::ActivePowerup* powerup) {
  // Cancelled before anything else, so repeated calls never leave two refreshes running side by
  // side.
  cancelInvoke("updateVisuals");
  if (!powerup || !powerup->timer) {
    timer.reset();
    updateVisuals();
    return;
  }
  // Ownership is shared, so the timer can still be read after the registry has dropped the
  // powerup.
  timer = powerup->timer;
  if (powerup->item) updateIcon(Sprite::load(powerup->item->_data().getString("icon", "")));
  updateVisuals();
  // Cleared after the refresh above on purpose. If the timer has already ended, the first repeat
  // then closes it and cancels itself; cleared earlier, closed would be set before the repeat
  // begins and nothing would stop it.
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
