#pragma once
// Event lists: persistent listeners set in scene files (a target object or component, a
// method name and an optional fixed argument) and listeners added at run time.
//
// Raising: persistent listeners first, in file order, then run-time listeners in the order
// they were added. A listener added while the event is being raised is first called by the
// next raise; a listener removed while it is raised is not called if its turn has not come.
//
// A run-time listener lives as long as the Subscription that addListener returns: dropping or
// resetting it removes the listener (the same rules apply during a raise, also when the
// listener drops its own subscription). A subscription may outlive its event. Listeners meant
// to last as long as the event go through addPermanentListener.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/Arg.h"

namespace engine {

class EventBase;

namespace detail {
// One run-time listener; only its event's list owns it, subscriptions watch it.
struct ListenerEntry {
  virtual ~ListenerEntry() = default;
  // Lets go of the listener (and what it holds) while the entry waits in the list.
  virtual void release() {}
  EventBase* event = nullptr;  // the event whose list holds the entry
  bool removed = false;        // off the list's raises; erased with the next compaction
};
}  // namespace detail

// One listener set in a scene file.
struct PersistentCall {
  Ref<Object> target;      // a scene object or a component
  std::string method;      // the method called by name
  Arg argument;            // the fixed argument, when hasArgument
  bool hasArgument = false;
};

// Holds one run-time listener on its event; move-only. Empty once reset, moved from, or
// when its event is gone.
class [[nodiscard]] Subscription {
public:
  Subscription() = default;
  Subscription(Subscription&& o) noexcept = default;
  Subscription& operator=(Subscription&& o) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  // Removes the listener now (nothing happens when it is already gone).
  void reset();
  // The listener is still on a living event.
  bool active() const;
  explicit operator bool() const { return active(); }

private:
  friend class EventBase;
  explicit Subscription(std::weak_ptr<detail::ListenerEntry> entry) : _entry(std::move(entry)) {}
  std::weak_ptr<detail::ListenerEntry> _entry;
};

class EventBase {
public:
  EventBase() = default;
  // Copies carry the persistent listeners only, as copies of scene data do.
  EventBase(const EventBase& o);
  EventBase& operator=(const EventBase& o);
  ~EventBase();

  std::vector<PersistentCall> persistent;

  // Number of run-time listeners.
  size_t listenerCount() const;
  // Removes every run-time listener (persistent ones stay); their subscriptions become empty.
  void removeAllListeners();

protected:
  using Entry = detail::ListenerEntry;
  void callPersistent(const Arg& dynamicArg);
  Subscription add(std::shared_ptr<Entry> e);
  void addPermanent(std::shared_ptr<Entry> e);
  void beginRaise() { ++_depth; }
  void endRaise();

  friend class Subscription;
  void remove(Entry* e);
  void compact();

  std::vector<std::shared_ptr<Entry>> _entries;
  size_t _removed = 0;  // entries of _entries marked removed
  int _depth = 0;
  bool _needsCompaction = false;
};

template <class... A>
class Event : public EventBase {
public:
  using Listener = std::function<void(A...)>;

  // The listener stays until the returned subscription goes.
  [[nodiscard]] Subscription addListener(Listener fn) { return add(makeEntry(std::move(fn))); }
  // The listener stays as long as the event (or until removeAllListeners).
  void addPermanentListener(Listener fn) { addPermanent(makeEntry(std::move(fn))); }

  void invoke(A... args) {
    beginRaise();
    if constexpr (sizeof...(A) == 1) {
      using First = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
      if constexpr (std::is_constructible_v<Arg, First>) callPersistent(Arg(args...));
      else callPersistent(Arg());
    } else {
      callPersistent(Arg());
    }
    size_t n = _entries.size();
    for (size_t i = 0; i < n; ++i) {
      auto* e = static_cast<TypedEntry*>(_entries[i].get());
      if (!e->removed) e->fn(args...);
    }
    endRaise();
  }

private:
  struct TypedEntry : Entry {
    Listener fn;
    void release() override {
      Listener gone = std::move(fn);
      fn = nullptr;
    }
  };
  std::shared_ptr<Entry> makeEntry(Listener fn) {
    auto e = std::make_shared<TypedEntry>();
    e->fn = std::move(fn);
    return e;
  }
};

}  // namespace engine
