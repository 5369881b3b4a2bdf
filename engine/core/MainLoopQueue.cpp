/*
 * Collects calls under a mutex and runs them in batches: post appends, and run swaps the whole
 * batch out before calling it.
 */
#include "engine/core/MainLoopQueue.h"

namespace engine {

MainLoopQueue& MainLoopQueue::shared() {
  static MainLoopQueue queue;
  return queue;
}

void MainLoopQueue::post(std::function<void()> call) {
  // Calling an empty std::function would throw in the middle of a batch.
  if (!call) return;
  std::lock_guard lock(_mutex);
  _calls.push_back(std::move(call));
}

size_t MainLoopQueue::run() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lock(_mutex);
    calls.swap(_calls);
  }
  // Run outside the lock: a call may post again.
  for (auto& call : calls) call();
  return calls.size();
}

size_t MainLoopQueue::pending() const {
  std::lock_guard lock(_mutex);
  return _calls.size();
}

void MainLoopQueue::clear() {
  std::lock_guard lock(_mutex);
  _calls.clear();
}

}  // namespace engine
