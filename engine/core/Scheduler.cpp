#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

namespace {
double nowFor(bool realTime) { return realTime ? Time::realtimeSinceStartup() : Time::time(); }
}  // namespace

Scheduler::CallId Scheduler::schedule(Object* owner, std::string name, std::function<void()> fn, double delay,
                                      double period, bool realTime) {
  CallId id = _next++;
  _calls.push_back(Call{id, Ref<Object>(owner), owner, std::move(name), std::move(fn),
                        nowFor(realTime) + std::max(0.0, delay), period, realTime});
  return id;
}

void Scheduler::cancel(CallId id) {
  for (auto& c : _calls)
    if (c.id == id) c.cancelled = true;
}

void Scheduler::cancelAll(const Object* owner) {
  for (auto& c : _calls)
    if (c.ownerKey == owner) c.cancelled = true;
}

void Scheduler::cancelNamed(const Object* owner, std::string_view name) {
  for (auto& c : _calls)
    if (c.ownerKey == owner && c.name == name) c.cancelled = true;
}

bool Scheduler::has(const Object* owner) const {
  for (auto& c : _calls)
    if (c.ownerKey == owner && !c.cancelled && c.owner) return true;
  return false;
}

bool Scheduler::hasNamed(const Object* owner, std::string_view name) const {
  for (auto& c : _calls)
    if (c.ownerKey == owner && c.name == name && !c.cancelled && c.owner) return true;
  return false;
}

void Scheduler::run() {
  // Due calls in due order; calls scheduled while running wait for the next pass, and a
  // repeating call runs at most once per frame pass per period elapsed.
  const double gameNow = Time::time(), realNow = Time::realtimeSinceStartup();
  for (int guard = 0; guard < 10000; ++guard) {
    size_t best = _calls.size();
    for (size_t i = 0; i < _calls.size(); ++i) {
      const Call& c = _calls[i];
      if (c.cancelled || c.due > (c.realTime ? realNow : gameNow)) continue;
      if (best == _calls.size() || c.due < _calls[best].due) best = i;
    }
    if (best == _calls.size()) break;
    Call& c = _calls[best];
    if (!c.owner) {
      c.cancelled = true;
      continue;
    }
    std::function<void()> fn = c.fn;  // the list may grow during the call
    if (c.period > 0) c.due += c.period;
    else c.cancelled = true;
    fn();
  }
  std::erase_if(_calls, [](const Call& c) { return c.cancelled || !c.owner; });
}

}  // namespace engine
