/*
 * Switches behaviours on and off, forwards their routines and delayed calls to the engine's
 * services, and tears them down. The enabled flag is kept here, while the lifecycle does the
 * actual enabling and disabling. Routines and delayed calls are filed under the behaviour's
 * pointer, so destruction has to clear both before the component goes.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/ClassCast.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Routines.h"
#include "engine/core/Scheduler.h"
#include "engine/reflect/Registry.h"

namespace engine {

Behaviour* Behaviour::of(Component* c) { return classCast<Behaviour>(c); }

// On an inactive object, or one waiting for destruction, just the flag changes and the lifecycle
// is not told.
void Behaviour::setEnabled(bool on) {
  if (_enabled == on) return;
  _enabled = on;
  GameObject::structureChanged();
  GameObject* go = gameObject();
  if (!go || !go->activeInHierarchy() || isDestroyPending()) return;
  if (on) Engine::current().lifecycle().enable(this);
  else Engine::current().lifecycle().disable(this);
}

RoutineId Behaviour::startCoroutine(Routine routine) {
  GameObject* go = gameObject();
  if (!go || !go->activeInHierarchy()) {
    Log::error(cat("Behaviour: cannot start a routine on ", name(), ": the object is inactive"));
    return 0;
  }
  return Engine::current().routines().start(this, std::move(routine));
}

// Routines and delayed calls live in the engine; without one there are none to stop or ask about.
void Behaviour::stopCoroutine(RoutineId id) {
  if (Engine::exists()) Engine::current().routines().stop(id);
}
void Behaviour::stopAllCoroutines() {
  if (Engine::exists()) Engine::current().routines().stopAll(this);
}

// The period of -1 asks for a single call: invoke("fire", 2) schedules "fire" with delay 2 and
// period -1.
void Behaviour::invoke(std::string_view method, float delay) { invokeRepeating(method, delay, -1.0f); }

void Behaviour::invokeRepeating(std::string_view method, float delay, float period) {
  if (!Engine::exists()) {
    Engine::reportMissing(cat("Behaviour: cannot invoke ", type().name(), ".", method, " on ", name()));
    return;
  }
  // Copied because the view's text may be gone when the delayed call runs.
  std::string m(method);
  // Looked up again at each call, so a behaviour that has died in the meantime is skipped.
  Ref<Behaviour> self(this);
  auto call = [self, m] {
    Behaviour* b = self.get();
    if (!b) return;
    // Separates the two failures: false means no such method, true means it exists but could not
    // be called without an argument.
    bool found = false;
    if (!Registry::call(b, m, {}, &found))
      Log::error(cat(found ? "Behaviour: cannot call " : "Behaviour: no method ", b->type().name(), ".", m,
                     found ? " without an argument" : " to invoke"));
  };
  Engine::current().scheduler().schedule(this, m, std::move(call), delay, period);
}

void Behaviour::cancelInvoke() {
  if (Engine::exists()) Engine::current().scheduler().cancelAll(this);
}
void Behaviour::cancelInvoke(std::string_view method) {
  if (Engine::exists()) Engine::current().scheduler().cancelNamed(this, method);
}
bool Behaviour::isInvoking() const { return Engine::exists() && Engine::current().scheduler().has(this); }
bool Behaviour::isInvoking(std::string_view method) const {
  return Engine::exists() && Engine::current().scheduler().hasNamed(this, method);
}

// Disabling comes before onDestroy, and each runs just when its counterpart, onEnable or awake,
// did.
void Behaviour::destroyNow() {
  GameObject* go = gameObject();
  if (go) {
    Lifecycle& lc = Engine::current().lifecycle();
    if (_enableCalled) lc.disable(this);
    if (_awoken) {
      // Cleared first, so a nested destroyNow from onDestroy cannot call it again.
      _awoken = false;
      onDestroy();
    }
  }
  // After the callbacks, so that routines and delayed calls they started are dropped too.
  stopAllCoroutines();
  cancelInvoke();
  Component::destroyNow();
}

TW_REGISTER(Behaviour) {
  r.property("enabled", &Behaviour::enabled, &Behaviour::setEnabled);
  r.method("setEnabled", &Behaviour::setEnabled);
  r.method("cancelInvoke", static_cast<void (Behaviour::*)()>(&Behaviour::cancelInvoke));
  r.method("stopAllCoroutines", &Behaviour::stopAllCoroutines);
}

}  // namespace engine
