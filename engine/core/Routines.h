#pragma once
// The routines that behaviours started, resumed by the frame loop when what they wait for
// has come.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

struct RoutineTask {
  RoutineId id = 0;
  Ref<Behaviour> owner;
  const Behaviour* ownerKey = nullptr;
  Routine::Handle root;
  Routine::Handle leaf;  // the innermost running routine, whose wait counts
  int running = 0;       // > 0 while on the call stack
  bool stopRequested = false;
};

class Routines {
public:
  ~Routines();
  RoutineId start(Behaviour* owner, Routine routine);
  void stop(RoutineId id);
  void stopAll(const Behaviour* owner);
  // Resumes the routines whose waits are over; endOfFrame selects the end-of-frame waits.
  void run(bool endOfFrame);
  size_t size() const { return _tasks.size(); }

private:
  bool ready(const RoutineTask& t, bool endOfFrame) const;
  void resume(RoutineTask& t);
  void finish(size_t index);
  std::vector<std::unique_ptr<RoutineTask>> _tasks;
  RoutineId _next = 1;
};

}  // namespace engine
