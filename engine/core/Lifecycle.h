#pragma once
// The engine's bookkeeping of behaviours: who gets awake, onEnable and start, the call lists
// of update, lateUpdate and fixedUpdate, the end-of-frame destruction queue and the
// graveyard where destroyed objects wait for the end of the frame to be freed.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Behaviour;
class GameObject;
class Object;

class Lifecycle {
public:
  enum List { Update = 0, LateUpdate = 1, FixedUpdate = 2 };

  // Activation of a subtree whose root just became active (or inactive) in its scene.
  void activate(GameObject* root);
  void deactivate(GameObject* root);
  // A behaviour's enabled flag changed on an active object.
  void enable(Behaviour* b);
  void disable(Behaviour* b);
  // A new behaviour on an object that is already active.
  void added(Behaviour* b);

  // Runs start for every behaviour waiting for it (also those enabled by a start).
  void runStarts();
  // Calls the list's method on every started, enabled behaviour in it.
  void runList(List list);

  void queueDestroy(Object* o);
  // Destroys everything queued during the frame (and what their destruction queues).
  void flushDestroyQueue();
  // Keeps a destroyed object's memory until freeGraveyard (end of frame).
  void bury(std::unique_ptr<Object> o);
  void freeGraveyard();

  size_t listSize(List list) const;

private:
  void add(Behaviour* b, List list);
  void remove(Behaviour* b, List list);
  void compact(List list);

  struct CallList {
    std::vector<Behaviour*> items;
    size_t holes = 0;
    int running = 0;
  };
  CallList _lists[3];
  std::vector<Ref<Behaviour>> _pendingStart;
  std::vector<Ref<Object>> _destroyQueue;
  std::vector<std::unique_ptr<Object>> _graveyard;
};

}  // namespace engine
