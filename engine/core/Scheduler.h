#pragma once
// Delayed and repeating calls on game time (or real time), each owned by an object and
// ended with it.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Scheduler {
public:
  using CallId = uint64_t;

  // Calls fn after `delay` seconds, then every `period` seconds when period > 0. The call
  // ends when `owner` dies. `name` lets the owner cancel it by name; realTime ignores the
  // time scale.
  CallId schedule(Object* owner, std::string name, std::function<void()> fn, double delay, double period = -1,
                  bool realTime = false);
  void cancel(CallId id);
  void cancelAll(const Object* owner);
  void cancelNamed(const Object* owner, std::string_view name);
  bool has(const Object* owner) const;
  bool hasNamed(const Object* owner, std::string_view name) const;

  // Runs the calls that are due, in the order of their due time (then of scheduling).
  void run();
  size_t size() const { return _calls.size(); }

private:
  struct Call {
    CallId id;
    Ref<Object> owner;
    const Object* ownerKey;
    std::string name;
    std::function<void()> fn;
    double due;
    double period;
    bool realTime;
    bool cancelled = false;
  };
  // Due order: (due time, id), earliest on top.
  using DueEntry = std::pair<double, CallId>;
  struct Later {
    bool operator()(const DueEntry& a, const DueEntry& b) const { return a > b; }
  };
  using DueHeap = std::vector<DueEntry>;

  Call* find(CallId id);
  const Call* find(CallId id) const;
  void push(const Call& c);
  // The earliest live call of the heap that is due by `now`, dropping stale entries on top.
  Call* earliestDue(DueHeap& heap, double now);
  void rebuildHeaps();
  // Drops ids of calls that are gone from the owners' lists.
  void pruneOwners(const std::vector<const Object*>& owners);

  std::vector<Call> _calls;  // in id order
  // One entry per live call (cancelled or finished ones may linger until popped).
  DueHeap _gameDue, _realDue;
  std::unordered_map<const Object*, std::vector<CallId>> _byOwner;
  CallId _next = 1;
};

}  // namespace engine
