#pragma once
// Routines: C++20 coroutines owned by a behaviour and resumed by the frame loop.
//
//   Routine Splash::play() {
//     co_await WaitFrames{2};
//     co_await WaitSeconds{1.0f};      // game time: stands still at time scale 0
//     co_await WaitRealtime{0.5f};     // real time
//     co_await loadOp;                 // an AsyncOperationPtr, until it is done
//     co_await other();                // a nested routine, until it ends
//   }
//
// Parameters are copied into the routine; do not capture references to temporaries.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace engine {

using RoutineId = uint64_t;
struct RoutineTask;

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind : uint8_t { None, Frames, GameTime, RealTime, Async, Predicate, EndOfFrame };
  Kind kind = Kind::None;
  int64_t frames = 0;
  double seconds = 0;
  AsyncOperationPtr op;
  std::function<bool()> predicate;
};

struct WaitFrames {
  int frames = 1;  // resumed this many frames later (at least 1)
};
struct WaitSeconds {
  float seconds = 0;  // of game (scaled) time
};
struct WaitRealtime {
  float seconds = 0;  // of real time, whatever the time scale
};
struct WaitUntil {
  std::function<bool()> condition;  // checked once per frame
};
struct WaitEndOfFrame {};  // resumed after this frame has been rendered

class [[nodiscard]] Routine {
public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineWait wait;
    int64_t suspendedFrame = 0;
    std::coroutine_handle<promise_type> parent;  // the routine awaiting this one
    RoutineTask* task = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct WaitAwaiter {
      promise_type* p;
      RoutineWait w;
      bool await_ready() { return false; }
      void await_suspend(Handle);
      void await_resume() {}
    };
    WaitAwaiter await_transform(WaitFrames w);
    WaitAwaiter await_transform(WaitSeconds w);
    WaitAwaiter await_transform(WaitRealtime w);
    WaitAwaiter await_transform(WaitUntil w);
    WaitAwaiter await_transform(WaitEndOfFrame w);
    WaitAwaiter await_transform(AsyncOperationPtr op);
    template <class Op>
      requires std::is_base_of_v<AsyncOperation, Op>
    WaitAwaiter await_transform(std::shared_ptr<Op> op) {
      return await_transform(AsyncOperationPtr(std::move(op)));
    }

    struct ChildAwaiter {
      Handle child;
      bool await_ready() { return !child || child.done(); }
      std::coroutine_handle<> await_suspend(Handle parent);
      void await_resume() {}
    };
    ChildAwaiter await_transform(Routine&& child) { return ChildAwaiter{child._h}; }
    ChildAwaiter await_transform(Routine& child) { return ChildAwaiter{child._h}; }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_h) _h.destroy();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (_h) _h.destroy();
  }

  bool done() const { return !_h || _h.done(); }
  Handle release() { return std::exchange(_h, {}); }

private:
  explicit Routine(Handle h) : _h(h) {}
  Handle _h;
};

}  // namespace engine
