#pragma once
// Delayed and repeating calls on game time (or real time), each owned by an object and
// ended with it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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
  // Calls waiting (those of owners that died go at the end of the next run).
  size_t size() const { return _live; }

private:
  static constexpr uint32_t kNone = UINT32_MAX;
  // A call lives in a slot of `_calls` from scheduling until it ends; ended slots are reused,
  // so destroying an owner frees its calls at once and scheduling allocates nothing once
  // the list has grown (small callbacks stay inside std::function).
  struct Call {
    CallId id = 0;  // 0: a free slot
    Ref<Object> owner;
    const Object* ownerKey = nullptr;
    std::string name;
    std::function<void()> fn;
    double due = 0;
    double period = -1;
    bool realTime = false;
    // The owner's calls form a list through their slots.
    uint32_t prevOfOwner = kNone, nextOfOwner = kNone;
  };
  // Due order: (due time, id), earliest on top; `slot` finds the call.
  struct DueEntry {
    double due;
    CallId id;
    uint32_t slot;
  };
  struct Later {
    bool operator()(const DueEntry& a, const DueEntry& b) const {
      return a.due != b.due ? a.due > b.due : a.id > b.id;
    }
  };
  // Earliest first. Entries that come in due order (the usual case: calls scheduled with one
  // delay) queue at the back of a list; the others go into a heap. The earlier of the two
  // heads is next, so a frame in which many calls fall due takes each off in constant time.
  class DueQueue {
  public:
    void push(const DueEntry& e);
    // The earliest entry, or null.
    const DueEntry* front() const;
    void pop();
    size_t size() const { return _inOrder.size() - _head + _heap.size(); }
    void clear();

  private:
    bool heapFirst() const;
    std::vector<DueEntry> _inOrder;  // from _head on, in due order
    size_t _head = 0;
    std::vector<DueEntry> _heap;
  };

  // Owner -> slot of its newest call, with open addressing: no allocation per owner.
  class Owners {
  public:
    uint32_t* find(const Object* owner);
    const uint32_t* find(const Object* owner) const;
    // The owner's entry, added (as kNone) when missing.
    uint32_t& at(const Object* owner);
    void erase(const Object* owner);
    // Removes the owner's entry and returns what it held (kNone if there was none).
    uint32_t take(const Object* owner);

  private:
    struct Entry {
      const Object* owner = nullptr;
      uint32_t first = kNone;
    };
    size_t home(const Object* owner) const;
    size_t indexOf(const Object* owner) const;  // its entry, or the empty one ending its run
    void grow();
    std::vector<Entry> _entries;
    size_t _used = 0;
    int _shift = 64;
  };

  // Ids carry their slot in the low bits and grow with each call above them, so id order
  // is scheduling order.
  static constexpr int kSlotBits = 24;
  static uint32_t slotOf(CallId id) { return uint32_t(id & ((CallId(1) << kSlotBits) - 1)); }

  Call* find(CallId id);
  void push(const Call& c, uint32_t slot);
  // Slot of the earliest live call of the queue that is due by `now` (kNone if none), dropping
  // stale entries ahead of it.
  uint32_t earliestDue(DueQueue& queue, double now);
  void rebuildQueues();
  // Ends the call in `slot`: its callback and owner handle let go, and out of its owner's list
  // unless the whole list goes (`unlink` false).
  void release(uint32_t slot, bool unlink = true);

  std::vector<Call> _calls;
  std::vector<uint32_t> _freeSlots;
  size_t _live = 0;
  // One entry per live call (ended ones may linger until popped or rebuilt).
  DueQueue _gameDue, _realDue;
  Owners _byOwner;
  CallId _next = 1;
};

}  // namespace engine
