#include "progression/timed/TimedAccess.h"


#include "economy/inventory/Inventory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "progression/sweepstakes/Sweepstake.h"
#include "progression/timed/TimedNumbers.h"
#include "services/Analytics.h"
#include "ui/NotificationDelivery.h"

using namespace engine;

TW_REGISTER(TimedAccess) {
  r.field("prefsId", &TimedAccess::prefsId);
  r.field("accessTimerTemplate", &TimedAccess::accessTimerTemplate);
  r.field("timerDisplay", &TimedAccess::timerDisplay);
  r.field("lockedLimit", &TimedAccess::lockedLimit);
  r.field("lockIfSweepstakeEmpty", &TimedAccess::lockIfSweepstakeEmpty);
  r.field("informAccessNotifys", &TimedAccess::informAccessNotifys);
  r.field("alternativeInformAccessNotify", &TimedAccess::alternativeInformAccessNotify);
  r.field("alternativeInformAccessNotifyInventory", &TimedAccess::alternativeInformAccessNotifyInventory);
  r.field("alternativeInformAccessNotifyItemId", &TimedAccess::alternativeInformAccessNotifyItemId);
  r.field("sendNotifiesAlsoIfTimerIsNotStarted", &TimedAccess::sendNotifiesAlsoIfTimerIsNotStarted);
  r.field("autoStart", &TimedAccess::autoStart);
  r.field("speedupPrice", &TimedAccess::speedupPrice);
  r.field("speedupAnalyticsId", &TimedAccess::speedupAnalyticsId);
  r.field("speedUpMessage", &TimedAccess::speedUpMessage);
  r.field("speedUpCompleteMessage", &TimedAccess::speedUpCompleteMessage);
  r.field("cannotSpeedUpMessage", &TimedAccess::cannotSpeedUpMessage);
  r.field("formatter", &TimedAccess::formatter);
  r.field("speedupSinkPlacementId", &TimedAccess::speedupSinkPlacementId);
  r.field("speedupVideoPlacementId", &TimedAccess::speedupVideoPlacementId);
  r.field("debugTimer", &TimedAccess::debugTimer);
  r.method("startTiming", &TimedAccess::startTiming);
  r.method("stopTiming", &TimedAccess::stopTiming);
  r.method("askForSpeedup", &TimedAccess::askForSpeedup);
  r.method("startSpeedup", &TimedAccess::startSpeedup);
  r.method("completeSpeedup", &TimedAccess::completeSpeedup);
  r.method("speedupWithVideo", &TimedAccess::speedupWithVideo);
  r.method("installExternalNotifications", &TimedAccess::installExternalNotifications);
  r.method("CheatSkipTimer", &TimedAccess::CheatSkipTimer);
}

namespace {
constexpr float DEBUG_DURATION = 60;
}  // namespace

Timers::Callback TimedAccess::listener() {
  Ref<TimedAccess> self(this);
  return [self](Timer::Result r, Timer* timer, int times) {
    if (TimedAccess* gate = self.get()) gate->timerReady(r, timer, times);
  };
}

void TimedAccess::start() {
  timednumbers::checkSceneNumbers(*this, accessTimerTemplate, speedupPrice);
  if (debugTimer) accessTimerTemplate.duration = DEBUG_DURATION;
  // Claimed here, before the store drops unclaimed timers at frame 10.
  claimTimer();
  if (autoStart) startTiming();
}

void TimedAccess::claimTimer() {
  Timers* timers = Timers::i();
  if (!timers) {
    Log::warning(cat("TimedAccess: ", name(), " found no Timers; it never cools down"));
    accessTimer.reset();
    return;
  }
  accessTimer = timers->getWithTemplate(&accessTimerTemplate, prefsId, timerIdKey, listener());
  // The copy of a template leaves the speed-up out; the gate's template decides it.
  if (accessTimer) accessTimer->speedUpTime = accessTimerTemplate.speedUpTime;
  if (timerDisplay && accessTimer && !isLocked()) timerDisplay->setTo(accessTimer, this);
}

bool TimedAccess::isRunning() const { return accessTimer && accessTimer->_started(); }

bool TimedAccess::hasAccess() {
  if (!gameObject()->activeInHierarchy() || isLocked()) return false;
  return !accessTimer || accessTimer->_startingTime() == -1 || accessTimer->_ended();
}

bool TimedAccess::isLocked() {
  if (!gameObject()->activeInHierarchy()) return true;
  if (debugTimer) return false;
  // Only asked: a screen asks every frame, and the use is recorded when the cooldown starts.
  if (lockedLimit.isLimited(false)) return true;
  Sweepstake* sweepstake = lockIfSweepstakeEmpty.get();
  return sweepstake && sweepstake->isEmpty(false);
}

void TimedAccess::startTiming() {
  // A running cooldown is never restarted.
  if (isRunning()) return;
  claimTimer();
  if (isLocked() || accessTimer) return;
  Timers* timers = Timers::i();
  if (!timers) return;
  accessTimer = timers->addWithTemplate(&accessTimerTemplate, prefsId, timerIdKey, listener());
  accessTimer->speedUpTime = accessTimerTemplate.speedUpTime;
  // The feature was used: one use of the limiter, which the gate's lock test found open.
  if (!debugTimer) lockedLimit.isLimited(true);
  if (TimerDisplay* display = timerDisplay.get()) display->setTo(accessTimer, this);
}

void TimedAccess::stopTiming() {
  if (!isRunning()) return;
  Timers* timers = Timers::i();
  std::shared_ptr<Timer> held = timers ? timers->getWithId(accessTimer->_id(), false) : nullptr;
  if (held)
    timers->remove(held.get());
  else
    Log::warning(cat("Timer not found for stopping: ", accessTimer->_id()));
  accessTimer.reset();
}

bool TimedAccess::canBeSpeedup() {
  // The timer's own test, so a paid speed-up is never one the timer then refuses.
  return isRunning() && speedupPrice._commodity() && accessTimer->canSpeedUp();
}

void TimedAccess::askForSpeedup() {
  if (!accessTimer) {
    cannotSpeedUpMessage.open();
    return;
  }
  speedUpMessage.fillTemplates("time", timednumbers::spanText(formatter, accessTimer->_speedUpTime()));
  speedUpMessage.open();
}

void TimedAccess::startSpeedup() {
  // Asked and confirmed a moment ago, it may have become too late: nothing is paid then.
  if (!canBeSpeedup()) {
    cannotSpeedUpMessage.open();
    return;
  }
  Ref<TimedAccess> self(this);
  CurrencyValue price(&speedupPrice);
  if (!price.decFromTarget(true, speedupSinkPlacementId, [self] {
        if (TimedAccess* gate = self.get()) gate->startSpeedup();
      }))
    return;
  // The clock may pass the last speed-up's edge while the payment runs: the price goes back.
  if (!speedUpNow()) price.addToTarget(false, false);
}

void TimedAccess::completeSpeedup() { speedUpNow(); }

void TimedAccess::speedupWithVideo() {
  // Asked before the video: a video watched for a speed-up the timer refuses would pay nothing.
  VideoAdManager* video = VideoAdManager::i();
  if (!video || speedupVideoPlacementId.empty() || !isRunning() || !accessTimer->canSpeedUp()) {
    cannotSpeedUpMessage.open();
    return;
  }
  Ref<TimedAccess> self(this);
  auto view = [self] {
    TimedAccess* gate = self.get();
    if (!gate || !VideoAdManager::i()) return;
    VideoAdManager::i()->viewVideoAd(gate->speedupVideoPlacementId, [self](VideoAdManager::ViewResult r) {
      if (TimedAccess* g = self.get()) g->viewComplete(r);
    });
  };
  if (video->isAdReadyForView(speedupVideoPlacementId)) {
    view();
    return;
  }
  // No video asked for yet: it shows as soon as one has loaded; none coming says so.
  video->requestVideo(speedupVideoPlacementId, [view](VideoAdManager::RequestResult r) {
    if (r == VideoAdManager::RequestResult::AVAILABLE) view();
    else if (VideoAdManager* v = VideoAdManager::i()) v->showErrorMessage();
  });
}

void TimedAccess::viewComplete(VideoAdManager::ViewResult result) {
  if (result == VideoAdManager::ViewResult::FINISHED) completeSpeedup();
}

bool TimedAccess::speedUpNow() {
  // A refused speed-up (too little left) leaves the timer as it was, and the player is told so.
  if (!accessTimer || !accessTimer->speedup()) {
    cannotSpeedUpMessage.open();
    return false;
  }
  if (TimerDisplay* display = timerDisplay.get()) display->updateVisuals();
  if (!speedupAnalyticsId.empty() && Analytics::hasInstance()) Analytics::i()->customEvent(speedupAnalyticsId);
  speedUpCompleteMessage.fillTemplates("time", timednumbers::spanText(formatter, accessTimer->_speedUpTime()));
  speedUpCompleteMessage.open();
  return true;
}

void TimedAccess::installExternalNotifications() {
  if (isLocked()) return;
  double delay, step;
  if (isRunning()) {
    delay = accessTimer->_secsLeft();
    step = accessTimer->duration;
  } else if (sendNotifiesAlsoIfTimerIsNotStarted) {
    delay = step = accessTimerTemplate.duration;
  } else {
    return;
  }
  if (!NotificationDelivery::hasInstance()) return;
  NotificationDelivery* delivery = NotificationDelivery::i();
  Inventory* inventory = alternativeInformAccessNotifyInventory.get();
  const bool alternativeFirst = alternativeInformAccessNotify && inventory &&
                                !alternativeInformAccessNotifyItemId.empty() &&
                                !inventory->hasItemWithId(alternativeInformAccessNotifyItemId);
  for (size_t n = 0; n < informAccessNotifys.size(); ++n) {
    const NotificationContent* content = informAccessNotifys[n].get();
    if (n == 0 && alternativeFirst) content = alternativeInformAccessNotify.get();
    if (content) delivery->setUpExternalActivation(*content, float(delay));
    delay += step;
  }
}

void TimedAccess::CheatSkipTimer() {
  if (accessTimer) accessTimer->cancel();
}

void TimedAccess::timerReady(Timer::Result, Timer*, int) {}
