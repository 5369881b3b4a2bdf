#pragma once
// One countdown on the game's time base. It counts on the trusted clock when it was started
// with a trusted time and that clock has a time now, else on the device clock; both count
// universal seconds since 2001-01-01. The store (Timers) steps it once a frame; an owner claims
// it (register, or reading _completeCallback) and hears its end, skip or cancel through
// completeCallback with a Result, the timer and a count.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/json/JSON.h"
#include "engine/reflect/Class.h"
#include "framework/data/Value.h"
#include "framework/core/NotificationContent.h"

class Timer {
  TW_CLASS(Timer, void)
public:
  enum class Type { ONCE = 0, REPEATED = 1 };
  enum class Result { ENDED = 0, SKIPPED = 1, CANCELLED = 2 };
  using ResultEvent = engine::Event<Result, Timer*, int>;

  // A fresh id, not started, persistent, unclaimed.
  Timer();
  Timer(double duration, std::shared_ptr<Value> skipPrice, Type timerType, int repeatTimes);
  virtual ~Timer() = default;
  Timer(const Timer&) = default;
  Timer& operator=(const Timer&) = default;

  // Takes type, repeats, duration, skip price and persistence (not the id, speed-up or content).
  Timer& copyValuesFrom(const Timer& other);
  // Clears ended and starts both clocks now.
  void start();
  // Marks the timer claimed by an owner ("register" is a C++ keyword).
  void registerTimer() { registered = true; }
  // The result event; reading it claims the timer.
  ResultEvent& _completeCallback() {
    registered = true;
    return completeCallback;
  }

  // Seconds until the end: 0 once ended, never negative.
  float _secsLeft() const;
  float secsLeftFast(double nowSecs, double nowSecsUnbiased) const;
  int64_t _ticksLeft() const;
  float _fractionLeft() const;
  float _fractionPassed() const;
  // Has a start time and has not ended.
  bool _started() const { return startingTime != -1 && !ended; }
  double _endingTime() const { return startingTime + duration; }
  float _duration() const { return float(duration); }
  void _duration(float seconds) { duration = seconds; }

  // A skip price with a live target commodity is set.
  bool _canBeSkipped() const;
  // A stored skip price whose commodity is not in the scene yet (the store reads before the
  // scene's objects exist): kept as stored, read once the commodity is there, and stored
  // again as it was until then.
  void keepStoredSkipPrice(engine::JSONNode stored) { _storedSkipPrice = std::move(stored); }
  const engine::JSONNode& _storedSkipPriceJSON() const { return _storedSkipPrice; }
  // Whether the stored price names an object that is not in the scene now.
  static bool namesMissingObject(const engine::JSONNode& price);
  // Pays the skip price from its commodity through the economy (with dialogs); on success
  // raises SKIPPED with count 1 and ends.
  bool skip();
  void retrySkip() { skip(); }
  bool _canBeSpedUp() const { return speedUpTime > 0; }
  bool canSpeedUp() const;
  // Moves both starts back by speedUpTime and has the store persist it.
  bool speedup();
  // Raises CANCELLED (count 0) unless ended, then ends and leaves the store; no banner.
  void cancel();
  std::string getTimeLeftString(bool includeUnit) const;
  bool _hasCompleteNotification() const { return completeNotification && completeNotification->_hasContent(); }

  // The per-frame step, called by the store.
  void update(double nowSecs, double nowSecsUnbiased);
  // Whether the step would end or restart it now (a claimed timer with no time left).
  bool dueAt(double nowSecs, double nowSecsUnbiased) const {
    return !(secsLeftFast(nowSecs, nowSecsUnbiased) > 0) && registered;
  }

  const std::string& _id() const { return id; }
  double _startingTime() const { return startingTime; }
  bool _ended() const { return ended; }
  bool _registered() const { return registered; }
  bool _isPersistent() const { return persistent; }
  const std::shared_ptr<Value>& _skipPrice() const {
    readStoredSkipPrice();
    return skipPrice;
  }
  float _speedUpTime() const { return speedUpTime; }
  bool _restarted() const { return restarted; }

  Type timerType = Type::ONCE;            // one end, or a period that repeats ("type" in documents)
  std::string id;                         // GUID text
  double startingTime = -1;               // device-clock start; -1 not started
  double unbiasedStartingTime = -1;       // trusted-clock start; -1 not set
  double duration = 0;                    // seconds
  int repeatTimes = 0;                    // REPEATED: periods left; 0 or less endless
  bool ended = false;                     // finished (ended, skipped or cancelled)
  bool restarted = false;                 // began a new period this frame
  bool persistent = true;                 // kept in the store's document
  std::shared_ptr<Value> skipPrice;       // price of a skip (a currency amount); none for no skip
  float speedUpTime = 0;                  // seconds a speed-up takes off; 0 none
  std::shared_ptr<NotificationContent> completeNotification;  // banner and device notice at the end
  ResultEvent completeCallback;           // the owner's listeners
  bool registered = false;                // claimed by an owner

private:
  void raise(Result result, int count);
  // The kept stored price into skipPrice once its commodity is there (a price the owner set wins).
  void readStoredSkipPrice() const;
  mutable engine::JSONNode _storedSkipPrice;
};

// A timer set up in a scene whose type, repeats, duration, skip price and persistence serve
// new timers.
class TimerTemplate : public Timer {
  TW_CLASS(TimerTemplate, Timer)
public:
  TimerTemplate() = default;
};
