#pragma once
// Base of everything that lives in a scene (objects and their components) and that the
// registry knows by name. An object can be destroyed while handles to it remain: the
// handles (Ref) then test as absent instead of dangling.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/reflect/Class.h"

namespace engine {

class Object;

// Shared between an object and every handle to it; `object` becomes null when it dies.
struct ObjectLife {
  Object* object = nullptr;
};

class Object {
  TW_CLASS(Object, void)
public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique for the process, never reused.
  uint64_t instanceId() const { return _id; }
  // The block that handles watch to know whether this object still lives.
  const std::shared_ptr<ObjectLife>& life() const { return _life; }
  // Whether destruction was asked for (it happens at the end of the frame).
  bool isDestroyPending() const { return _destroyPending; }

  // Destroys the object at the end of the frame, or `delay` seconds of game time later.
  // Both need an engine; without one they log an error and leave the object as it is.
  static void destroy(Object* object, float delay = 0.0f);
  // Destroys the object now: callbacks run at once; the memory goes at the end of the frame.
  static void destroyImmediate(Object* object);

protected:
  // Runs the object's destruction (callbacks, detaching). Called once by the engine.
  virtual void destroyNow() = 0;
  // Cuts every handle off this object; after this it tests as absent.
  void markDead();

private:
  friend class DestroyQueue;
  std::shared_ptr<ObjectLife> _life;
  uint64_t _id;
  bool _destroyPending = false;
  bool _dead = false;
};

}  // namespace engine
