/*
 * Gives each object an id and a life block shared with its handles, and destroys it in two steps:
 * destroy queues it with Lifecycle, whose flush calls destroyImmediate, which runs the subclass's
 * destroyNow.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

namespace {
std::atomic<uint64_t> nextObjectId{1};
}

Object::Object() : _life(std::make_shared<ObjectLife>()), _id(nextObjectId++) { _life->object = this; }

Object::~Object() { _life->object = nullptr; }

void Object::markDead() {
  _dead = true;
  _life->object = nullptr;
}

namespace {
// Destruction goes through the engine's queues and callbacks; without one it is refused.
bool engineForDestroy(const Object* object) {
  if (Engine::exists()) return true;
  Engine::reportMissing(cat("Object: cannot destroy a ", object->type().name()));
  return false;
}
}  // namespace

void Object::destroy(Object* object, float delay) {
  if (!object || object->_dead || object->_destroyPending || !engineForDestroy(object)) return;
  if (delay > 0) {
    // The timer holds a handle, so an object that dies before the delay ends yields null and the
    // later destroy returns at once.
    Ref<Object> ref(object);
    Engine::current().scheduler().schedule(object, "", [ref] { destroy(ref.get()); }, delay);
    return;
  }
  object->_destroyPending = true;
  Engine::current().lifecycle().queueDestroy(object);
}

void Object::destroyImmediate(Object* object) {
  // A pending object is let through, because the flush passes in objects that destroy has already
  // marked.
  if (!object || object->_dead || !engineForDestroy(object)) return;
  object->destroyNow();
}

TW_REGISTER(Object) {}

}  // namespace engine
