/*
 * Runs callbacks when their time comes, on game time or real time, and lets an owner's calls be
 * cancelled together. Calls sit in reusable slots; each clock has a queue of due entries naming
 * slots, and a hash table leads from an owner to a linked list of its slots. Cancelling frees the
 * slot at once but leaves its queue entry, which no longer matches by id when it reaches the
 * front. Slot numbers survive the growth of _calls, references do not, so run() uses none after a
 * callback.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <bit>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
double nowFor(bool realTime) { return realTime ? Time::realtimeSinceStartup() : Time::time(); }
}  // namespace

// --- Owners: linear probing, kept at most half full.

size_t Scheduler::Owners::home(const Object* owner) const {
  // Fibonacci hashing: objects sit at aligned addresses, whose low bits are all alike.
  return size_t((uint64_t(reinterpret_cast<uintptr_t>(owner)) * 0x9E3779B97F4A7C15ull) >> _shift);
}

// Returns the owner's entry or the empty one where it would go. The search ends because the table
// keeps empty entries, and the mask needs a power of two as size.
size_t Scheduler::Owners::indexOf(const Object* owner) const {
  const size_t mask = _entries.size() - 1;
  size_t i = home(owner);
  while (_entries[i].owner && _entries[i].owner != owner) i = (i + 1) & mask;
  return i;
}

const uint32_t* Scheduler::Owners::find(const Object* owner) const {
  if (_entries.empty() || !owner) return nullptr;
  const Entry& e = _entries[indexOf(owner)];
  return e.owner ? &e.first : nullptr;
}

uint32_t* Scheduler::Owners::find(const Object* owner) {
  return const_cast<uint32_t*>(static_cast<const Owners*>(this)->find(owner));
}

uint32_t& Scheduler::Owners::at(const Object* owner) {
  // With 16 entries the ninth owner makes (8 + 1) * 2 = 18, so the table grows to 32. References
  // returned earlier are invalid after that.
  if ((_used + 1) * 2 > _entries.size()) grow();
  Entry& e = _entries[indexOf(owner)];
  if (!e.owner) {
    e = Entry{owner, kNone};
    ++_used;
  }
  return e.first;
}

void Scheduler::Owners::erase(const Object* owner) { take(owner); }

uint32_t Scheduler::Owners::take(const Object* owner) {
  if (_entries.empty() || !owner) return kNone;
  const size_t mask = _entries.size() - 1;
  size_t hole = indexOf(owner);
  if (!_entries[hole].owner) return kNone;
  const uint32_t first = _entries[hole].first;
  // Shift back the entries after it whose probe run passes the hole, so that no run breaks.
  for (size_t j = (hole + 1) & mask; _entries[j].owner; j = (j + 1) & mask) {
    size_t want = home(_entries[j].owner);
    // True when the entry's home lies cyclically after the hole and up to j, so a search for it
    // does not cross the hole. With 16 entries, hole 14 and j 1, a home of 15 stays and a home of
    // 13 moves.
    bool staysPut = hole < j ? (want > hole && want <= j) : (want > hole || want <= j);
    if (staysPut) continue;
    _entries[hole] = _entries[j];
    hole = j;
  }
  _entries[hole] = Entry{};
  --_used;
  return first;
}

void Scheduler::Owners::grow() {
  std::vector<Entry> old = std::move(_entries);
  const size_t size = std::max<size_t>(16, old.size() * 2);
  _entries.assign(size, Entry{});
  // Leaves just the top bits an index needs: 16 entries give a shift of 60 and homes 0 to 15. Set
  // before the entries go back in, since home() uses it.
  _shift = 64 - std::countr_zero(size);
  for (const Entry& e : old)
    if (e.owner) _entries[indexOf(e.owner)] = e;
}

// --- Due queue

void Scheduler::DueQueue::push(const DueEntry& e) {
  if (_head == _inOrder.size()) {
    _inOrder.clear();
    _head = 0;
  }
  // An entry no earlier than the last is simply appended; others go on the heap. Dues pushed as 5,
  // 7, 6 put 6 on the heap, and they still come out as 5, 6, 7.
  if (_inOrder.empty() || !Later{}(_inOrder.back(), e)) {
    _inOrder.push_back(e);
    return;
  }
  _heap.push_back(e);
  std::push_heap(_heap.begin(), _heap.end(), Later{});
}

bool Scheduler::DueQueue::heapFirst() const {
  if (_heap.empty()) return false;
  return _head == _inOrder.size() || Later{}(_inOrder[_head], _heap.front());
}

const Scheduler::DueEntry* Scheduler::DueQueue::front() const {
  if (heapFirst()) return &_heap.front();
  return _head < _inOrder.size() ? &_inOrder[_head] : nullptr;
}

void Scheduler::DueQueue::pop() {
  if (heapFirst()) {
    std::pop_heap(_heap.begin(), _heap.end(), Later{});
    _heap.pop_back();
    return;
  }
  if (_head == _inOrder.size()) return;
  // Taken entries are dropped once they are half the list, so the list stays linear in size.
  if (++_head * 2 > _inOrder.size() && _head > 64) {
    _inOrder.erase(_inOrder.begin(), _inOrder.begin() + std::ptrdiff_t(_head));
    _head = 0;
  }
}

void Scheduler::DueQueue::clear() {
  _inOrder.clear();
  _head = 0;
  _heap.clear();
}

// --- Scheduler

Scheduler::Call* Scheduler::find(CallId id) {
  uint32_t slot = slotOf(id);
  // A free slot has id 0 and a reused one a new id, so an outdated id finds nothing.
  return id && slot < _calls.size() && _calls[slot].id == id ? &_calls[slot] : nullptr;
}

void Scheduler::push(const Call& c, uint32_t slot) { (c.realTime ? _realDue : _gameDue).push(DueEntry{c.due, c.id, slot}); }

Scheduler::CallId Scheduler::schedule(Object* owner, std::string name, std::function<void()> fn, double delay,
                                      double period, bool realTime) {
  uint32_t slot;
  if (!_freeSlots.empty()) {
    slot = _freeSlots.back();
    _freeSlots.pop_back();
  } else if (_calls.size() < (size_t(1) << kSlotBits)) {
    slot = uint32_t(_calls.size());
    _calls.emplace_back();
  } else {
    Log::error(cat("Scheduler: too many calls waiting to add ", name));
    return 0;
  }
  Call& c = _calls[slot];
  // The sequence number sits above the slot, so an id names its slot directly and a later call has
  // the larger id even in a reused slot.
  c.id = (_next++ << kSlotBits) | slot;
  c.owner = Ref<Object>(owner);
  c.ownerKey = owner;
  c.name = std::move(name);
  c.fn = std::move(fn);
  c.due = nowFor(realTime) + std::max(0.0, delay);
  c.period = period;
  c.realTime = realTime;
  c.prevOfOwner = c.nextOfOwner = kNone;
  if (owner) {
    uint32_t& first = _byOwner.at(owner);
    c.nextOfOwner = first;
    if (first != kNone) _calls[first].prevOfOwner = slot;
    first = slot;
  }
  ++_live;
  push(c, slot);
  return c.id;
}

// Pass false for unlink only when the owner's whole list has already been taken out of the table,
// as cancelAll() does.
void Scheduler::release(uint32_t slot, bool unlink) {
  Call& c = _calls[slot];
  if (unlink) {
    if (c.prevOfOwner != kNone) _calls[c.prevOfOwner].nextOfOwner = c.nextOfOwner;
    else if (c.nextOfOwner == kNone) _byOwner.erase(c.ownerKey);
    else if (uint32_t* first = _byOwner.find(c.ownerKey)) *first = c.nextOfOwner;
    if (c.nextOfOwner != kNone) _calls[c.nextOfOwner].prevOfOwner = c.prevOfOwner;
  }
  // Whatever the callback holds goes after the bookkeeping, in case its release reaches back here.
  std::function<void()> fn = std::move(c.fn);
  c.fn = nullptr;
  c.owner.reset();
  c.ownerKey = nullptr;
  c.id = 0;
  c.prevOfOwner = c.nextOfOwner = kNone;
  _freeSlots.push_back(slot);
  --_live;
}

void Scheduler::cancel(CallId id) {
  if (Call* c = find(id)) release(uint32_t(c - _calls.data()));
}

void Scheduler::cancelAll(const Object* owner) {
  for (uint32_t slot = _byOwner.take(owner); slot != kNone;) {
    uint32_t next = _calls[slot].nextOfOwner;
    release(slot, false);
    slot = next;
  }
}

void Scheduler::cancelNamed(const Object* owner, std::string_view name) {
  const uint32_t* first = _byOwner.find(owner);
  if (!first) return;
  // The head is read once, since releasing the owner's last call removes the table entry that
  // first points to.
  for (uint32_t slot = *first; slot != kNone;) {
    uint32_t next = _calls[slot].nextOfOwner;
    if (_calls[slot].name == name) release(slot);
    slot = next;
  }
}

// Calls of a dead owner stay listed under its address until they are released, so the reference is
// checked too.
bool Scheduler::has(const Object* owner) const {
  const uint32_t* first = _byOwner.find(owner);
  if (!first) return false;
  for (uint32_t slot = *first; slot != kNone; slot = _calls[slot].nextOfOwner)
    if (_calls[slot].owner) return true;
  return false;
}

bool Scheduler::hasNamed(const Object* owner, std::string_view name) const {
  const uint32_t* first = _byOwner.find(owner);
  if (!first) return false;
  for (uint32_t slot = *first; slot != kNone; slot = _calls[slot].nextOfOwner)
    if (_calls[slot].name == name && _calls[slot].owner) return true;
  return false;
}

uint32_t Scheduler::earliestDue(DueQueue& queue, double now) {
  while (const DueEntry* top = queue.front()) {
    const Call& c = _calls[top->slot];
    if (c.id != top->id || c.due != top->due) {
      queue.pop();
      continue;
    }
    return top->due > now ? kNone : top->slot;
  }
  return kNone;
}

void Scheduler::rebuildQueues() {
  _gameDue.clear();
  _realDue.clear();
  for (uint32_t slot = 0; slot < _calls.size(); ++slot)
    if (_calls[slot].id) push(_calls[slot], slot);
}

void Scheduler::run() {
  // Due calls in due order (then of scheduling); a repeating call runs at most once per frame
  // pass per period elapsed.
  const double gameNow = Time::time(), realNow = Time::realtimeSinceStartup();
  // Bounds a pass in which callbacks keep adding calls already due; what is left stays queued for
  // the next pass.
  for (int guard = 0; guard < 10000; ++guard) {
    uint32_t game = earliestDue(_gameDue, gameNow);
    uint32_t real = earliestDue(_realDue, realNow);
    if (game == kNone && real == kNone) break;
    bool takeReal = real != kNone && (game == kNone || Later{}(*_gameDue.front(), *_realDue.front()));
    uint32_t slot = takeReal ? real : game;
    (takeReal ? _realDue : _gameDue).pop();
    Call& c = _calls[slot];
    if (!c.owner) {
      release(slot);
      continue;
    }
    std::function<void()> fn;  // the slot may be reused or the list grow during the call
    if (c.period > 0) {
      fn = c.fn;
      // Counts from the old due time, not from now, so the rhythm does not drift: due 1.0 with
      // period 0.5 and now 2.2 runs for 1.0, 1.5 and 2.0 in this pass and is next due at 2.5.
      c.due += c.period;
      push(c, slot);
    } else {
      fn = std::move(c.fn);
      // Released before it runs, so during its own callback the call no longer counts for has(),
      // and cancelling its id does nothing.
      release(slot);
    }
    fn();
  }
  // Calls of owners that died without cancelling them end here.
  for (uint32_t slot = 0; slot < _calls.size(); ++slot)
    if (_calls[slot].id && !_calls[slot].owner) release(slot);
  // Stale entries deep in a queue are cleared out once they clearly outnumber the live ones: 100
  // live calls allow 264 entries.
  if (_gameDue.size() + _realDue.size() > 2 * _live + 64) rebuildQueues();
}

}  // namespace engine
