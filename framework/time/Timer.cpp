/*
 * Works out a countdown's remaining time from its stored start moments and duration instead of
 * ticking a counter down, so time also runs while nothing steps it. secsLeftFast chooses the
 * clock, and the other time queries and the due test in update build on it. Ending, skipping and
 * cancelling report through raise before they set ended, so listeners still see the timer as
 * running. A skip price may at first be held as stored JSON; the skip path turns it into a Value
 * when its target can be found.
 */
#include "framework/time/Timer.h"

#include <cmath>
#include <limits>

#include "contracts/Economy.h"
#include "contracts/Installed.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/UniqueID.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"
#include "framework/time/TimeTools.h"
#include "framework/time/Timers.h"

using namespace engine;

Timer::Timer() : id(UniqueID::consumeNext()) {}

Timer::Timer(double duration, std::shared_ptr<Value> skipPrice, Type timerType, int repeatTimes)
    : timerType(timerType), id(UniqueID::consumeNext()), duration(duration), repeatTimes(repeatTimes), skipPrice(std::move(skipPrice)) {}

Timer& Timer::copyValuesFrom(const Timer& other) {
  timerType = other.timerType;
  repeatTimes = other.repeatTimes;
  duration = other.duration;
  // The copy gets a Value object of its own, so replacing the amount on one timer leaves the
  // other's alone.
  skipPrice = other.skipPrice ? std::make_shared<Value>(other.skipPrice.get()) : nullptr;
  persistent = other.persistent;
  return *this;
}

// Must run before a claimed timer is stepped: with both starts at -1 the time left normally comes
// out as 0 and the next update ends it. Without trusted time the second start stays -1, which
// keeps this run on the device clock.
void Timer::start() {
  ended = false;
  startingTime = TimeTools::getNowSecs(true);
  unbiasedStartingTime = TimeTools::getNowSecsUnbiased();
}

// Start 1000, duration 60 and now 1045 leave 15 seconds.
float Timer::secsLeftFast(double nowSecs, double nowSecsUnbiased) const {
  if (ended) return 0;
  // Without a trusted time now, a trusted start cannot be compared: the device clock decides.
  double left = (unbiasedStartingTime != -1 && nowSecsUnbiased != -1) ? unbiasedStartingTime + duration - nowSecsUnbiased
                                                                       : startingTime + duration - nowSecs;
  // A stored start or duration may be anything: not a number counts as ended, more than a
  // float holds as the most it holds.
  if (!(left > 0)) return 0.0f;
  return left < double(std::numeric_limits<float>::max()) ? float(left) : std::numeric_limits<float>::max();
}

float Timer::_secsLeft() const { return secsLeftFast(TimeTools::getNowSecs(true), TimeTools::getNowSecsUnbiased()); }

int64_t Timer::_ticksLeft() const {
  double ticks = double(_secsLeft()) * double(TimeTools::SECOND);
  // Converting a double beyond the int64_t range is undefined, so a huge time is capped: 1e12
  // seconds would be 1e19 ticks.
  return ticks < 9.2e18 ? int64_t(ticks) : std::numeric_limits<int64_t>::max();
}

// Exceeds 1 when the clock stands before the start: 30 seconds early on a duration of 60 leaves
// 90, so 1.5, and _fractionPassed gives -0.5.
float Timer::_fractionLeft() const { return duration > 0 ? float(_secsLeft() / duration) : 0.0f; }

float Timer::_fractionPassed() const { return 1.0f - _fractionLeft(); }

bool Timer::namesMissingObject(const JSONNode& price) {
  JSONNode target = price.isObject() ? price.get("target") : JSONNode();
  JSONNode name = target.isObject() ? target.get("name") : JSONNode();
  if (!name.isString()) return false;
  GameObject* found = engine::findObject(name.stringValue());
  // The name is compared again, so an object found under a different name counts as missing.
  return !found || found->name() != name.stringValue();
}

void Timer::readStoredSkipPrice() const {
  if (!_storedSkipPrice) return;
  if (skipPrice) {
    _storedSkipPrice = JSONNode();
    return;
  }
  // The JSON stays in place, so the next call tries again.
  if (namesMissingObject(_storedSkipPrice)) return;
  JSONNode holder = JSONNode::object();
  holder.set("skipPrice", _storedSkipPrice);
  // Cleared before the read, so the stored price is read at most once.
  _storedSkipPrice = JSONNode();
  // Only the price is read; the rest of the timer ran on since.
  JSONTransfer::JSONToObject(holder, const_cast<Timer*>(this));
}

bool Timer::_canBeSkipped() const {
  readStoredSkipPrice();
  contracts::Economy* economy = contracts::get<contracts::Economy>();
  return skipPrice && economy && economy->commodity(skipPrice->target.get());
}

bool Timer::skip() {
  if (!_canBeSkipped() || ended) return false;
  std::string placement = Timers::hasInstance() ? Timers::i()->skipTimerSinkPlacementId : std::string("skiptimer");
  // The retry holds the id, not this, because the timer may be gone by the time it runs.
  std::string timerId = id;
  // The retry finds the timer again: it may have left the store while the player shopped.
  std::function<void()> retry = [timerId] {
    if (!Timers::hasInstance()) return;
    if (auto t = Timers::i()->getWithId(timerId, false)) t->retrySkip();
  };
  contracts::Economy* economy = contracts::get<contracts::Economy>();
  Commodity* commodity = economy->commodity(skipPrice->target.get());
  if (!economy->pay(*commodity, skipPrice->amount, placement, std::move(retry))) return false;
  raise(Result::SKIPPED, 1);
  ended = true;
  return true;
}

// Refuses when less is left than the speed-up takes off: with 299 seconds left, a speed-up of 300
// does nothing.
bool Timer::canSpeedUp() const { return speedUpTime > 0 && !ended && _secsLeft() >= speedUpTime; }

bool Timer::speedup() {
  if (!canSpeedUp()) return false;
  // An earlier start shortens the wait and leaves duration as it is. The -1 checks keep an unset
  // start recognisable as unset.
  if (startingTime != -1) startingTime -= speedUpTime;
  if (unbiasedStartingTime != -1) unbiasedStartingTime -= speedUpTime;
  if (Timers::hasInstance()) Timers::i()->updateTimer(this);
  return true;
}

void Timer::cancel() {
  if (!ended) raise(Result::CANCELLED, 0);
  ended = true;
  if (Timers::hasInstance()) Timers::i()->remove(this);
}

std::string Timer::getTimeLeftString(bool includeUnit) const {
  static const TimespanFormatter fallback;
  const TimespanFormatter& f = Timers::hasInstance() ? Timers::i()->timeLeftFormatter : fallback;
  return f.getStringFromSecs(_secsLeft(), includeUnit);
}

void Timer::raise(Result result, int count) { completeCallback.invoke(result, this, count); }

void Timer::update(double nowSecs, double nowSecsUnbiased) {
  if (ended) return;
  // Cleared on each step of a running timer, so the flag lasts from the step that began a period
  // until the next one.
  restarted = false;
  if (!dueAt(nowSecs, nowSecsUnbiased)) return;
  // A duration of 0 or less has no periods to count: it ends at once, once.
  if (timerType == Type::ONCE || duration <= 0) {
    raise(Result::ENDED, 1);
    ended = true;
    return;
  }
  // Same clock choice as secsLeftFast, so the periods are counted on the clock that found the
  // timer due.
  bool trusted = unbiasedStartingTime != -1 && nowSecsUnbiased != -1;
  double elapsed = trusted ? nowSecsUnbiased - unbiasedStartingTime : nowSecs - startingTime;
  double periods = std::floor(elapsed / duration);
  // Times that are no number (the store refuses them, a caller may not) count one period.
  int count = !(periods >= 1) ? 1 : (periods > 1e9 ? 1000000000 : int(periods));
  // A long absence cannot report more periods than remain: 3 elapsed with 2 left gives a count of
  // 2, and the timer ends.
  if (repeatTimes > 0 && repeatTimes < count) count = repeatTimes;
  // Taken before the listeners run, so a change they make to repeatTimes does not alter this
  // step's outcome.
  const int repeatsBefore = repeatTimes;
  raise(Result::ENDED, count);
  // Moves on by whole periods, not to now, so the started part of the next one is kept: duration
  // 60 and 200 seconds elapsed give a count of 3, a start 180 later and 40 seconds left.
  if (startingTime != -1) startingTime += count * duration;
  if (unbiasedStartingTime != -1) unbiasedStartingTime += count * duration;
  if (repeatsBefore <= 0) {
    restarted = true;
  } else {
    repeatTimes = repeatsBefore - count;
    if (repeatTimes > 0) restarted = true;
    else ended = true;
  }
}

TW_REGISTER(Timer) {
  r.field("type", &Timer::timerType).transfer();
  r.field("id", &Timer::id).transfer();
  r.field("startingTime", &Timer::startingTime).transfer();
  r.field("unbiasedStartingTime", &Timer::unbiasedStartingTime).transfer();
  r.field("duration", &Timer::duration).transfer();
  r.field("repeatTimes", &Timer::repeatTimes).transfer();
  r.field("ended", &Timer::ended).transfer();
  r.field("restarted", &Timer::restarted).notScene();
  r.field("persistent", &Timer::persistent).transfer();
  // readStoredSkipPrice builds its JSON with this same key, so the two must change together.
  r.field("skipPrice", &Timer::skipPrice).transfer();
  r.field("speedUpTime", &Timer::speedUpTime).transfer();
  r.field("completeNotification", &Timer::completeNotification).transfer();
  r.field("completeCallback", &Timer::completeCallback);
  r.field("registered", &Timer::registered).notScene();
}
TW_TRANSFERRABLE(Timer);

TW_REGISTER(TimerTemplate) {}
