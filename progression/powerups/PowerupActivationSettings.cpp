/*
 * Turns an item into a running powerup: the countdown is derived from the template and the item's
 * data, Powerups registers it, and only after that succeeds are the message opened and the
 * analytics event sent. The template must be put in order by start first, because its duration is
 * the fallback for items without a usable one of their own.
 */
#include "progression/powerups/PowerupActivationSettings.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "progression/powerups/Powerups.h"
#include "services/Analytics.h"

using namespace engine;

TW_REGISTER(PowerupActivationSettings) {
  r.field("timerTemplate", &PowerupActivationSettings::timerTemplate);
  r.field("activatedMessage", &PowerupActivationSettings::activatedMessage);
  r.field("timeFormatter", &PowerupActivationSettings::timeFormatter);
  r.field("decreaseFromInventory", &PowerupActivationSettings::decreaseFromInventory);
  r.field("setTimeFromItemDataKey", &PowerupActivationSettings::setTimeFromItemDataKey);
  r.field("analyticsId", &PowerupActivationSettings::analyticsId);
}

void PowerupActivationSettings::start() {
  // NaN, infinite and negative durations are replaced here once, since timerFor copies the
  // template without checking it again.
  if (std::isfinite(timerTemplate.duration) && timerTemplate.duration >= 0) return;
  Log::error(cat("PowerupActivationSettings: ", name(), " has the duration ", timerTemplate.duration, "; 0 is taken"));
  timerTemplate.duration = 0;
}

TimerTemplate PowerupActivationSettings::timerFor(const Item& item) const {
  TimerTemplate timer = timerTemplate;
  if (setTimeFromItemDataKey.empty() || !item._data().hasKey(setTimeFromItemDataKey)) return timer;
  // The template's duration is both the default of the read and the fallback: with a template of
  // 60, a stored 300 gives 300, while 0 or -5 is logged and leaves 60.
  const double seconds = item._data().getDouble(setTimeFromItemDataKey, timer.duration);
  if (std::isfinite(seconds) && seconds > 0) {
    timer.duration = seconds;
  } else {
    Log::error(cat("PowerupActivationSettings: ", item._idOrEmpty(), " has the duration ", seconds, " under \"",
                   setTimeFromItemDataKey, "\"; ", timer.duration, " seconds are taken"));
  }
  return timer;
}

bool PowerupActivationSettings::activatePowerup(ItemPtr item) {
  if (!item) return false;
  Powerups* powerups = Powerups::hasInstance() ? Powerups::i() : nullptr;
  if (!powerups) {
    Log::error(cat("PowerupActivationSettings: no Powerups in the scene; ", item->_idOrEmpty(), " cannot run"));
    return false;
  }
  // Refused before timerFor, so a repeated request for a running powerup neither derives a
  // countdown nor logs a bad duration.
  if (powerups->isPowerupActivated(item.get())) return false;
  // A copy per activation: one item's duration must not carry over to the next.
  const TimerTemplate timer = timerFor(*item);
  if (!powerups->activatePowerup(item, timer, decreaseFromInventory)) return false;
  const JSONParamizerStatic& data = item->_data();
  activatedMessage.setImage(data.getString("icon", ""));
  // The time shown comes from the copy that was started, so a duration from the item's data is
  // announced as it runs.
  activatedMessage.fillTemplates("name", data.getString("title", ""), "description", data.getString("description", ""),
                                 "time", timeFormatter.getStringFromSecs(timer.duration, true));
  activatedMessage.open();
  if (!analyticsId.empty() && Analytics::hasInstance()) Analytics::i()->customEvent(analyticsId, "id", item->_idOrEmpty());
  return true;
}
