#pragma once
// Event lists: persistent listeners set in scene files (a target object or component, a
// method name and an optional fixed argument) and listeners added at run time.
//
// Raising: persistent listeners first, in file order, then run-time listeners in the order
// they were added. A listener added while the event is being raised is first called by the
// next raise; a listener removed while it is raised is not called if its turn has not come.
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

using ListenerId = uint64_t;

// One listener set in a scene file.
struct PersistentCall {
  Ref<Object> target;      // a scene object or a component
  std::string method;      // the method called by name
  Arg argument;            // the fixed argument, when hasArgument
  bool hasArgument = false;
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
  bool removeListener(ListenerId id);
  // Removes every run-time listener (persistent ones stay).
  void removeAllListeners();

protected:
  struct Entry {
    virtual ~Entry() = default;
    ListenerId id;
    bool removed = false;
  };
  void callPersistent(const Arg& dynamicArg);
  ListenerId nextId();
  void beginRaise() { ++_depth; }
  void endRaise();

  std::vector<std::unique_ptr<Entry>> _entries;
  int _depth = 0;
  bool _needsCompaction = false;
};

template <class... A>
class Event : public EventBase {
public:
  using Listener = std::function<void(A...)>;

  ListenerId addListener(Listener fn) {
    auto e = std::make_unique<TypedEntry>();
    e->id = nextId();
    e->fn = std::move(fn);
    ListenerId id = e->id;
    _entries.push_back(std::move(e));
    return id;
  }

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
  };
};

}  // namespace engine
