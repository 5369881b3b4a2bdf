/*
 * Keeps one timer from the shared store in accessTimer, and access follows from its state and the
 * limiter whenever it is asked. start claims a timer stored earlier; startTiming adds one only if
 * none is found. A paid extension goes from startExtend to completeExtend, which a finished video
 * reaches directly, and both end in startTiming.
 */
#include "progression/timed/TimedAccessLimited.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "progression/timed/TimedNumbers.h"
#include "services/Analytics.h"

using namespace engine;

TW_REGISTER(TimedAccessLimited) {
  r.field("prefsId", &TimedAccessLimited::prefsId);
  r.field("accessTimerTemplate", &TimedAccessLimited::accessTimerTemplate);
  r.field("timerDisplay", &TimedAccessLimited::timerDisplay);
  r.field("lockedLimit", &TimedAccessLimited::lockedLimit);
  r.field("formatter", &TimedAccessLimited::formatter);
  r.field("debugTimer", &TimedAccessLimited::debugTimer);
  r.field("extendPrice", &TimedAccessLimited::extendPrice);
  r.field("extendAnalyticsId", &TimedAccessLimited::extendAnalyticsId);
  r.field("extendMessage", &TimedAccessLimited::extendMessage);
  r.field("extendCompleteMessage", &TimedAccessLimited::extendCompleteMessage);
  r.field("extendSinkPlacementId", &TimedAccessLimited::extendSinkPlacementId);
  r.method("startTiming", &TimedAccessLimited::startTiming);
  r.method("askForExtend", &TimedAccessLimited::askForExtend);
  r.method("startExtend", &TimedAccessLimited::startExtend);
  r.method("completeExtend", &TimedAccessLimited::completeExtend);
}

Timers::Callback TimedAccessLimited::listener() {
  // The store may call back after the gate is gone; the Ref then gives null, where a plain this
  // would dangle.
  Ref<TimedAccessLimited> self(this);
  return [self](Timer::Result r, Timer* timer, int times) {
    if (TimedAccessLimited* gate = self.get()) gate->timerReady(r, timer, times);
  };
}

void TimedAccessLimited::start() {
  timednumbers::checkSceneNumbers(*this, accessTimerTemplate, extendPrice);
  // Set after the check and before the claim, so a duration the check turned into 0 still becomes
  // 60 and both the lookup and a new timer get it.
  if (debugTimer) accessTimerTemplate.duration = 60;
  // Claimed here, before the store drops unclaimed timers at frame 10.
  claimTimer();
}

void TimedAccessLimited::claimTimer() {
  Timers* timers = Timers::i();
  if (!timers) {
    Log::warning(cat("TimedAccessLimited: ", name(), " found no Timers; it never opens"));
    accessTimer.reset();
    return;
  }
  accessTimer = timers->getWithTemplate(&accessTimerTemplate, prefsId, timerIdKey, listener());
  // Set by hand because the copy of a template leaves the speed-up time out; completeExtend reads
  // it back from the timer for its message.
  if (accessTimer) accessTimer->speedUpTime = accessTimerTemplate.speedUpTime;
  if (TimerDisplay* display = timerDisplay.get(); display && accessTimer) display->setTo(accessTimer);
}

bool TimedAccessLimited::isRunning() const { return accessTimer && accessTimer->_started(); }

// A limiter that is used up closes the gate even while the timer runs.
bool TimedAccessLimited::hasAccess() { return !isLocked() && isRunning(); }

// Only asked: a screen asks every frame, and the use is recorded when the window opens.
bool TimedAccessLimited::isLocked() { return lockedLimit.isLimited(false); }

void TimedAccessLimited::startTiming() {
  if (isRunning()) return;
  claimTimer();
  // A stored timer is taken up again instead of a second one being added, and no use of the
  // limiter is recorded for it.
  if (accessTimer) return;
  Timers* timers = Timers::i();
  if (!timers) return;
  accessTimer = timers->addWithTemplate(&accessTimerTemplate, prefsId, timerIdKey, listener());
  accessTimer->speedUpTime = accessTimerTemplate.speedUpTime;
  // One use of the limiter, when it is open.
  lockedLimit.isLimited(true);
  if (TimerDisplay* display = timerDisplay.get()) display->setTo(accessTimer);
}

// The timer store cannot lengthen a running timer, so an open window is never sold again.
bool TimedAccessLimited::canBeExtend() { return !isRunning(); }

void TimedAccessLimited::askForExtend() {
  // The span comes from the template because there may be no timer yet when the player is asked.
  extendMessage.fillTemplates("time", timednumbers::spanText(formatter, accessTimerTemplate.speedUpTime));
  extendMessage.open();
}

void TimedAccessLimited::startExtend() {
  if (!canBeExtend()) {
    Log::info(cat("TimedAccessLimited: ", name(), " is open already; nothing to extend"));
    return;
  }
  Ref<TimedAccessLimited> self(this);
  CurrencyValue price(&extendPrice);
  // The callback enters startExtend from the top, so a window that opened in the meantime is
  // noticed before anything more is paid.
  if (price.decFromTarget(true, extendSinkPlacementId, [self] {
        if (TimedAccessLimited* gate = self.get()) gate->startExtend();
      }))
    completeExtend();
}

void TimedAccessLimited::completeExtend() {
  // A window already open stays as it is: the timer store cannot lengthen a running timer.
  startTiming();
  if (TimerDisplay* display = timerDisplay.get()) display->updateVisuals();
  if (!extendAnalyticsId.empty() && Analytics::hasInstance()) Analytics::i()->customEvent(extendAnalyticsId);
  // Without a timer store startTiming leaves accessTimer null, and the text is then filled with 0.
  extendCompleteMessage.fillTemplates("time", timednumbers::spanText(formatter, accessTimer ? accessTimer->_speedUpTime() : 0));
  extendCompleteMessage.open();
}

// Nothing has to happen when the timer reports, since hasAccess reads its state at each call.
void TimedAccessLimited::timerReady(Timer::Result, Timer*, int) {}
