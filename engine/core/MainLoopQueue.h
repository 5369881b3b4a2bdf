#pragma once
// Work handed to the main loop from any thread: a platform's callbacks arrive on threads of
// their own, and what they change in the game must happen between frames. The services module
// runs the queue at the start of each frame; a call posted while the queue runs waits for the
// next frame, so a call that posts itself again cannot hold a frame forever.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainLoopQueue {
public:
  // The program's queue.
  static MainLoopQueue& shared();

  // Safe from any thread.
  void post(std::function<void()> call);
  // Runs what was posted before this call, in order, on the calling thread; the number run.
  size_t run();
  size_t pending() const;
  // Drops what waits (a scene or a test that ends).
  void clear();

private:
  mutable std::mutex _mutex;
  std::vector<std::function<void()>> _calls;
};

}  // namespace engine
