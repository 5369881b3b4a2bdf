#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

namespace {
double nowFor(bool realTime) { return realTime ? Time::realtimeSinceStartup() : Time::time(); }
}  // namespace

Scheduler::Call* Scheduler::find(CallId id) {
  return const_cast<Call*>(static_cast<const Scheduler*>(this)->find(id));
}

const Scheduler::Call* Scheduler::find(CallId id) const {
  // Ids only grow and removal keeps the order, so the list stays sorted by id.
  auto it = std::lower_bound(_calls.begin(), _calls.end(), id, [](const Call& c, CallId v) { return c.id < v; });
  return it != _calls.end() && it->id == id ? &*it : nullptr;
}

void Scheduler::push(const Call& c) {
  DueHeap& heap = c.realTime ? _realDue : _gameDue;
  heap.emplace_back(c.due, c.id);
  std::push_heap(heap.begin(), heap.end(), Later{});
}

Scheduler::CallId Scheduler::schedule(Object* owner, std::string name, std::function<void()> fn, double delay,
                                      double period, bool realTime) {
  CallId id = _next++;
  _calls.push_back(Call{id, Ref<Object>(owner), owner, std::move(name), std::move(fn),
                        nowFor(realTime) + std::max(0.0, delay), period, realTime});
  push(_calls.back());
  _byOwner[owner].push_back(id);
  return id;
}

void Scheduler::cancel(CallId id) {
  if (Call* c = find(id)) c->cancelled = true;
}

void Scheduler::cancelAll(const Object* owner) {
  auto it = _byOwner.find(owner);
  if (it == _byOwner.end()) return;
  for (CallId id : it->second)
    if (Call* c = find(id)) c->cancelled = true;
  _byOwner.erase(it);
}

void Scheduler::cancelNamed(const Object* owner, std::string_view name) {
  auto it = _byOwner.find(owner);
  if (it == _byOwner.end()) return;
  for (CallId id : it->second)
    if (Call* c = find(id); c && c->name == name) c->cancelled = true;
}

bool Scheduler::has(const Object* owner) const {
  auto it = _byOwner.find(owner);
  if (it == _byOwner.end()) return false;
  for (CallId id : it->second)
    if (const Call* c = find(id); c && !c->cancelled && c->owner) return true;
  return false;
}

bool Scheduler::hasNamed(const Object* owner, std::string_view name) const {
  auto it = _byOwner.find(owner);
  if (it == _byOwner.end()) return false;
  for (CallId id : it->second)
    if (const Call* c = find(id); c && c->name == name && !c->cancelled && c->owner) return true;
  return false;
}

Scheduler::Call* Scheduler::earliestDue(DueHeap& heap, double now) {
  while (!heap.empty()) {
    const DueEntry top = heap.front();
    Call* c = find(top.second);
    if (!c || c->cancelled || c->due != top.first) {
      std::pop_heap(heap.begin(), heap.end(), Later{});
      heap.pop_back();
      continue;
    }
    return top.first > now ? nullptr : c;
  }
  return nullptr;
}

void Scheduler::rebuildHeaps() {
  _gameDue.clear();
  _realDue.clear();
  for (const Call& c : _calls)
    if (!c.cancelled) push(c);
}

void Scheduler::pruneOwners(const std::vector<const Object*>& owners) {
  for (const Object* owner : owners) {
    auto it = _byOwner.find(owner);
    if (it == _byOwner.end()) continue;
    std::erase_if(it->second, [this](CallId id) { return !find(id); });
    if (it->second.empty()) _byOwner.erase(it);
  }
}

void Scheduler::run() {
  // Due calls in due order (then of scheduling); a repeating call runs at most once per frame
  // pass per period elapsed.
  const double gameNow = Time::time(), realNow = Time::realtimeSinceStartup();
  for (int guard = 0; guard < 10000; ++guard) {
    Call* game = earliestDue(_gameDue, gameNow);
    Call* real = earliestDue(_realDue, realNow);
    if (!game && !real) break;
    bool takeReal = real && (!game || std::pair(real->due, real->id) < std::pair(game->due, game->id));
    DueHeap& heap = takeReal ? _realDue : _gameDue;
    Call& c = takeReal ? *real : *game;
    std::pop_heap(heap.begin(), heap.end(), Later{});
    heap.pop_back();
    if (!c.owner) {
      c.cancelled = true;
      continue;
    }
    std::function<void()> fn = c.fn;  // the list may grow during the call
    if (c.period > 0) {
      c.due += c.period;
      push(c);
    } else {
      c.cancelled = true;
    }
    fn();
  }
  auto gone = [](const Call& c) { return c.cancelled || !c.owner; };
  std::vector<const Object*> owners;
  for (const Call& c : _calls)
    if (gone(c)) owners.push_back(c.ownerKey);
  if (owners.empty()) return;
  std::erase_if(_calls, gone);
  std::sort(owners.begin(), owners.end());
  owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
  pruneOwners(owners);
  if (_gameDue.size() + _realDue.size() > 2 * _calls.size() + 64) rebuildHeaps();
}

}  // namespace engine
