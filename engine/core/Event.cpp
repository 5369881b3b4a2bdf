/*
 * Keeps the listener lists of events and turns the listeners of scene files into calls by name. A
 * raise first runs callPersistent, then walks the run-time entries by index, so while one is
 * running, entries are only marked removed and stay in place. The outermost endRaise compacts the
 * list; outside a raise, removal lets go of the listener at once and compacts now and then. The
 * remaining functions read, write and remap persistent calls for scene data.
 */
#include "engine/core/Event.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/Registry.h"

namespace engine {

// The listener held so far is removed before the new one is taken over. Without the self check,
// assigning a subscription to itself would remove its own listener.
Subscription& Subscription::operator=(Subscription&& o) noexcept {
  if (this != &o) {
    reset();
    _entry = std::move(o._entry);
  }
  return *this;
}

void Subscription::reset() {
  // Held while removing: the entry's listener may be the one running now.
  if (std::shared_ptr<detail::ListenerEntry> e = _entry.lock()) e->event->remove(e.get());
  _entry.reset();
}

// Both tests are needed: an entry marked removed can still be in the list, and so be alive, until
// the next compaction.
bool Subscription::active() const {
  std::shared_ptr<detail::ListenerEntry> e = _entry.lock();
  return e && !e->removed;
}

EventBase::~EventBase() {
  // Emptied first: a listener's captures may drop subscriptions to this event as they die.
  std::vector<std::shared_ptr<Entry>> gone = std::move(_entries);
  _entries.clear();
}

// The weak handle is made before the entry is moved into the list. Adding during a raise may
// reallocate the list, which invoke allows for by indexing up to the size it read at the start.
Subscription EventBase::add(std::shared_ptr<Entry> e) {
  e->event = this;
  Subscription s{std::weak_ptr<Entry>(e)};
  _entries.push_back(std::move(e));
  return s;
}

// No handle is returned, so the entry goes only with the event or through removeAllListeners.
void EventBase::addPermanent(std::shared_ptr<Entry> e) {
  e->event = this;
  _entries.push_back(std::move(e));
}

// Out of line: copying the listener lists is the heaviest template code of the header.
EventBase::EventBase(const EventBase& o) : persistent(o.persistent) {}

// The run-time listeners of this event stay; only the persistent ones are replaced.
EventBase& EventBase::operator=(const EventBase& o) {
  persistent = o.persistent;
  return *this;
}

// The list size would be too high, since removed entries wait in it for compaction.
size_t EventBase::listenerCount() const {
  size_t n = 0;
  for (auto& e : _entries) n += !e->removed;
  return n;
}

// The first test keeps _removed exact when an entry is removed twice. During a raise the listener
// is not released, because it may be the function that is running.
void EventBase::remove(Entry* e) {
  if (e->removed) return;
  e->removed = true;
  ++_removed;
  if (_depth > 0) {
    // The raise skips it; the list is compacted when the raise ends.
    _needsCompaction = true;
    return;
  }
  // Marked, not erased: finding it in a long list would cost a walk per removal. Its listener
  // goes now (its captures may reach this event, which already skips the entry); the list
  // is compacted once half of it is removed entries.
  e->release();
  // With ten entries, the fifth removal gives 10 > 10 and nothing moves; the sixth gives 12 > 10
  // and the list shrinks to four.
  if (_depth == 0 && _removed * 2 > _entries.size()) compact();
}

// Keeps the order of the remaining entries. The removed ones die at the end of the function, when
// list and count are consistent again, because their captures may call back into this event.
void EventBase::compact() {
  std::vector<std::shared_ptr<Entry>> kept, gone;
  // The min guards the subtraction: listeners dying after the list was emptied can still raise
  // _removed above the list's size.
  kept.reserve(_entries.size() - std::min(_removed, _entries.size()));
  for (auto& e : _entries) (e->removed ? gone : kept).push_back(std::move(e));
  _entries = std::move(kept);
  _removed = 0;
}

void EventBase::removeAllListeners() {
  if (_depth > 0) {
    for (auto& e : _entries)
      if (!e->removed) {
        e->removed = true;
        ++_removed;
      }
    _needsCompaction = true;
  } else {
    std::vector<std::shared_ptr<Entry>> gone = std::move(_entries);
    _entries.clear();
    _removed = 0;
  }
}

// Only the outermost raise compacts; doing so in a nested one would shift the entries under the
// index of the outer loop.
void EventBase::endRaise() {
  if (--_depth == 0 && _needsCompaction) {
    _needsCompaction = false;
    compact();
  }
}

// A call with a fixed argument ignores the raised one. Calls whose target is gone are skipped
// silently, while a missing method or an unsuitable argument is logged and the next call still
// runs.
void EventBase::callPersistent(const Arg& dynamicArg) {
  // Copy: a listener may change the list.
  if (persistent.empty()) return;
  std::vector<PersistentCall> calls = persistent;
  for (auto& c : calls) {
    Object* target = c.target.get();
    if (!target) continue;
    const Arg& arg = c.hasArgument ? c.argument : dynamicArg;
    bool found = false;
    if (!Registry::call(target, c.method, arg, &found))
      Log::error(cat("Event: ", found ? "cannot call " : "no method ", target->type().name(), ".", c.method,
                     found ? cat(" with ", arg.describe()) : std::string()));
  }
}

namespace {
// Integers and floats stay distinct. Null, arrays and objects are refused and leave `out`
// unchanged.
bool argFromJson(const JSONNode& j, Arg& out) {
  switch (j.kind()) {
    case JSONKind::Boolean: out = Arg(j.boolValue()); return true;
    case JSONKind::Integer: out = Arg(j.intValue()); return true;
    case JSONKind::Float: out = Arg(j.floatValue()); return true;
    case JSONKind::String: out = Arg(j.stringValue()); return true;
    default: return false;
  }
}
}  // namespace

// Null means no listeners. Unknown keys are errors, so a misspelled key is reported with its
// index. After a failure the list may be partly filled.
bool readPersistentCalls(const JSONNode& j, std::vector<PersistentCall>& calls, LoadContext* ctx, std::string& err) {
  if (j.isNull()) {
    calls.clear();
    return true;
  }
  if (!j.isArray()) return detail::wrongKind("an array of listeners", j, err);
  calls.clear();
  // Sized once, before the loop: the assign callbacks below hold references to elements, so the
  // vector must not be resized or moved until they have run.
  calls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    JSONNode e = j.at(i);
    PersistentCall& c = calls[i];
    if (!e.isObject()) return detail::wrongKind("a listener object", e, err);
    for (auto& [key, v] : e.members()) {
      if (key != "target" && key != "component" && key != "method" && key != "arg") {
        err = cat("listener [", i, "]: unknown key \"", key, "\"");
        return false;
      }
    }
    JSONNode method = e.get("method"), target = e.get("target"), component = e.get("component"), arg = e.get("arg");
    if (!method.isString() || method.stringValue().empty()) {
      err = cat("listener [", i, "]: needs a \"method\" text");
      return false;
    }
    c.method = method.stringValue();
    if (arg) {
      if (!argFromJson(arg, c.argument)) {
        err = cat("listener [", i, "]: \"arg\" must be a boolean, number or text");
        return false;
      }
      c.hasArgument = true;
    }
    if (!target.isString()) {
      err = cat("listener [", i, "]: needs a \"target\" path");
      return false;
    }
    std::string typeName = component.isString() ? component.stringValue() : std::string();
    std::string methodName = c.method;
    // May run after this function has returned, so the names are captured by value. Without a
    // component name the target is the object itself.
    auto assign = [&c, typeName, methodName](Object* found, std::string& e) {
      Object* o = typeName.empty() ? found : pickFromSceneObject(found, typeName, [](Object*) { return true; });
      if (!o) {
        e = cat("the target has no component ", typeName);
        return false;
      }
      // Checked when the target is resolved, so a wrong method name shows up then and not at the
      // first raise.
      if (!o->type().findMethod(methodName)) {
        e = cat(o->type().name(), " has no method ", methodName, " that can be called by name");
        return false;
      }
      c.target = Ref<Object>(o);
      return true;
    };
    if (ctx) {
      ctx->deferReference(target.stringValue(), assign);
    } else {
      Object* found = findSceneObjectByPath(target.stringValue());
      if (!found) {
        err = cat("listener [", i, "]: no object at ", target.stringValue());
        return false;
      }
      if (!assign(found, err)) return false;
    }
  }
  return true;
}

// A target that is gone is written as an empty text, so its call keeps its place in the list. The
// component name is left out when the target is the object itself.
JSONNode writePersistentCalls(const std::vector<PersistentCall>& calls) {
  JSONNode a = JSONNode::array();
  for (auto& c : calls) {
    JSONNode e = JSONNode::object();
    Object* t = c.target.get();
    e.set("target", JSONNode(t ? objectNameForReference(t) : std::string()));
    if (t && !dynamic_cast<GameObject*>(t)) e.set("component", JSONNode(t->type().name()));
    e.set("method", JSONNode(c.method));
    a.add(e);
  }
  return a;
}

// Targets that are not in the map keep pointing at the original object.
void remapPersistentCalls(std::vector<PersistentCall>& calls, const RemapTable& map) {
  for (auto& c : calls)
    if (Object* t = c.target.get())
      if (Object* copy = map.find(t)) c.target = Ref<Object>(copy);
}

}  // namespace engine
