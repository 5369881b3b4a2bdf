/*
 * Keeps started coroutines suspended and resumes them, pass by pass, once their waits are over. A
 * co_await on a wait stores it in the awaiting coroutine's promise, and ready() reads only the one
 * of the task's leaf, so the innermost of nested routines decides. Awaiting a child moves the leaf
 * down and the child's end moves it back up. Stopping only sets a flag; the frames are destroyed
 * at the end of run() or with the runner.
 */
#include "engine/core/Routines.h"

#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"

namespace engine {

// --- the coroutine machinery -------------------------------------------------------------

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.parent) {
    // The parent becomes the leaf again with its wait cleared, and control passes straight into
    // it, so it goes on in the frame in which the child ended.
    if (p.task) p.task->leaf = p.parent;
    p.parent.promise().wait = RoutineWait{};
    return p.parent;
  }
  return std::noop_coroutine();
}

// The exception goes no further than the log: the routine then ends as if it had returned, and a
// parent awaiting it carries on.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::error(cat("Routine: ended by an exception: ", e.what()));
  } catch (...) {
    Log::error("Routine: ended by an exception");
  }
}

void Routine::promise_type::WaitAwaiter::await_suspend(Handle h) {
  p->wait = std::move(w);
  // Every wait but the end-of-frame one needs a later frame than this, so even a wait of zero
  // seconds lasts until the next frame.
  p->suspendedFrame = Time::frameCount();
  (void)h;
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitFrames w) {
  RoutineWait r;
  r.kind = RoutineWait::Kind::Frames;
  // Suspended in frame 10, a wait of 3 is over in frame 13; 0 or less counts as 1 and ends in
  // frame 11.
  r.frames = w.frames < 1 ? 1 : w.frames;
  return {this, std::move(r)};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
  RoutineWait r;
  r.kind = RoutineWait::Kind::GameTime;
  r.seconds = Time::time() + w.seconds;
  return {this, std::move(r)};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitRealtime w) {
  RoutineWait r;
  r.kind = RoutineWait::Kind::RealTime;
  r.seconds = Time::realtimeSinceStartup() + w.seconds;
  return {this, std::move(r)};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
  RoutineWait r;
  r.kind = RoutineWait::Kind::Predicate;
  r.predicate = std::move(w.condition);
  return {this, std::move(r)};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitEndOfFrame) {
  RoutineWait r;
  r.kind = RoutineWait::Kind::EndOfFrame;
  return {this, std::move(r)};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(AsyncOperationPtr op) {
  RoutineWait r;
  r.kind = RoutineWait::Kind::Async;
  r.op = std::move(op);
  return {this, std::move(r)};
}

std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(Handle parentHandle) {
  promise_type& c = child.promise();
  c.parent = parentHandle;
  // The child joins the parent's task before it runs, so that its own children can move the same
  // leaf further down.
  c.task = parentHandle.promise().task;
  if (c.task) c.task->leaf = child;
  return child;  // run the child at once, until its first wait
}

// --- the runner --------------------------------------------------------------------------

Routines::~Routines() {
  for (auto& t : _tasks)
    if (t->root) t->root.destroy();
}

RoutineId Routines::start(Behaviour* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return 0;
  auto task = std::make_unique<RoutineTask>();
  task->id = _next++;
  task->owner = Ref<Behaviour>(owner);
  task->ownerKey = owner;
  task->root = h;
  task->leaf = h;
  h.promise().task = task.get();
  RoutineTask* t = task.get();
  // Listed before the first step, so that a stop() made by the routine itself finds it. The task
  // lives on the heap, so t holds while _tasks grows during resume().
  _tasks.push_back(std::move(task));
  RoutineId id = t->id;
  resume(*t);
  return id;
}

void Routines::resume(RoutineTask& t) {
  // While this is above zero the frame is still executing further up the stack, and run() must not
  // destroy it.
  ++t.running;
  t.leaf.resume();
  --t.running;
}

bool Routines::ready(const RoutineTask& t, bool endOfFrame) const {
  const RoutineWait& w = t.leaf.promise().wait;
  if (endOfFrame) return w.kind == RoutineWait::Kind::EndOfFrame;
  if (w.kind == RoutineWait::Kind::EndOfFrame) return false;
  int64_t frame = Time::frameCount();
  int64_t since = t.leaf.promise().suspendedFrame;
  if (frame <= since) return false;  // never in the frame it suspended
  switch (w.kind) {
    case RoutineWait::Kind::None: return true;
    case RoutineWait::Kind::Frames: return frame >= since + w.frames;
    case RoutineWait::Kind::GameTime: return Time::time() >= w.seconds;
    case RoutineWait::Kind::RealTime: return Time::realtimeSinceStartup() >= w.seconds;
    case RoutineWait::Kind::Async: return !w.op || w.op->isDone();
    case RoutineWait::Kind::Predicate: return !w.predicate || w.predicate();
    case RoutineWait::Kind::EndOfFrame: return false;
  }
  return false;
}

void Routines::stop(RoutineId id) {
  for (auto& t : _tasks)
    if (t->id == id) t->stopRequested = true;
}

void Routines::stopAll(const Behaviour* owner) {
  for (auto& t : _tasks)
    if (t->ownerKey == owner) t->stopRequested = true;
}

void Routines::run(bool endOfFrame) {
  // Routines started during this pass are already past their first step; they are not
  // resumed again until a later pass.
  size_t n = _tasks.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineTask& t = *_tasks[i];
    if (t.stopRequested || t.root.done() || !t.owner) continue;
    if (!ready(t, endOfFrame)) continue;
    resume(t);
  }
  // Drop the finished and stopped ones that are not on the call stack.
  for (size_t i = 0; i < _tasks.size();) {
    RoutineTask& t = *_tasks[i];
    bool over = t.stopRequested || t.root.done() || !t.owner;
    if (over && t.running == 0) {
      t.root.destroy();
      _tasks.erase(_tasks.begin() + long(i));
    } else {
      ++i;
    }
  }
}

}  // namespace engine
