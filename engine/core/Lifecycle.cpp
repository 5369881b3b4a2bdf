#include "engine/core/Lifecycle.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Prefs.h"

namespace engine {

namespace {
// Behaviours of an object as handles, so callbacks may add or remove components safely.
std::vector<Ref<Behaviour>> behavioursOf(GameObject* o) {
  std::vector<Ref<Behaviour>> out;
  out.reserve(o->components().size());
  for (auto& c : o->components())
    if (Behaviour* b = Behaviour::of(c.get())) out.emplace_back(b);
  return out;
}
}  // namespace

void Lifecycle::activate(GameObject* root) {
  // Flags first, for the whole subtree, so awake and onEnable see the final state.
  std::vector<Ref<GameObject>> order;
  root->visitFixed([&](GameObject* g) {
    if (!g->_activeSelf || g->_activeInHierarchy) return false;
    g->_activeInHierarchy = true;
    GameObject::structureChanged();
    order.emplace_back(g);
    return true;
  });
  for (auto& r : order) {
    GameObject* g = r.get();
    if (!g || !g->_activeInHierarchy) continue;
    for (auto& rb : behavioursOf(g)) {
      Behaviour* b = rb.get();
      if (!b || !g->_activeInHierarchy) continue;
      if (!b->_awoken) {
        b->_awoken = true;
        b->awake();
      }
      if (rb && g->_activeInHierarchy && b->_enabled && !b->_enableCalled) enable(b);
    }
  }
}

void Lifecycle::deactivate(GameObject* root) {
  std::vector<Ref<GameObject>> order;
  root->visitFixed([&](GameObject* g) {
    if (!g->_activeInHierarchy) return false;
    g->_activeInHierarchy = false;
    GameObject::structureChanged();
    order.emplace_back(g);
    return true;
  });
  for (auto& r : order) {
    GameObject* g = r.get();
    if (!g) continue;
    for (auto& rb : behavioursOf(g)) {
      Behaviour* b = rb.get();
      if (!b) continue;
      b->stopAllCoroutines();
      if (b->_enableCalled) disable(b);
    }
  }
}

void Lifecycle::enable(Behaviour* b) {
  if (b->_enableCalled) return;
  b->_enableCalled = true;
  GameObject::structureChanged();
  Ref<Behaviour> keep(b);
  b->onEnable();
  if (!keep || !b->_enableCalled) return;
  if (!b->_started) {
    _pendingStart.emplace_back(b);
    return;
  }
  uint32_t m = b->type().callbacks();
  if (m & CallUpdate) add(b, Update);
  if (m & CallLateUpdate) add(b, LateUpdate);
  if (m & CallFixedUpdate) add(b, FixedUpdate);
}

void Lifecycle::disable(Behaviour* b) {
  if (!b->_enableCalled) return;
  b->_enableCalled = false;
  GameObject::structureChanged();
  for (int l = 0; l < 3; ++l) remove(b, List(l));
  b->onDisable();
}

void Lifecycle::added(Behaviour* b) {
  Ref<Behaviour> keep(b);
  b->_awoken = true;
  b->awake();
  if (keep && b->_enabled && b->gameObject()->_activeInHierarchy) enable(b);
}

void Lifecycle::runStarts() {
  if (_pendingStart.empty()) return;
  // What the starts store goes to disk in one transaction at the end of the pass: a scene's
  // objects set themselves up together and tell no one anything before that.
  Prefs::SaveGroup saves;
  // Starts may enable further behaviours; they are started in the same pass.
  for (size_t i = 0; i < _pendingStart.size(); ++i) {
    Behaviour* b = _pendingStart[i].get();
    if (!b || b->_started || !b->_enableCalled) continue;
    b->_started = true;
    Ref<Behaviour> keep(b);
    b->start();
    if (!keep || !b->_enableCalled) continue;
    uint32_t m = b->type().callbacks();
    if (m & CallUpdate) add(b, Update);
    if (m & CallLateUpdate) add(b, LateUpdate);
    if (m & CallFixedUpdate) add(b, FixedUpdate);
  }
  _pendingStart.clear();
}

void Lifecycle::runList(List list) {
  CallList& l = _lists[list];
  ++l.running;
  // Behaviours added meanwhile are first called in the next pass.
  size_t n = l.items.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = l.items[i];
    if (!b) continue;
    switch (list) {
      case Update: b->update(); break;
      case LateUpdate: b->lateUpdate(); break;
      case FixedUpdate: b->fixedUpdate(); break;
    }
  }
  --l.running;
  if (!l.running && l.holes) compact(list);
}

void Lifecycle::add(Behaviour* b, List list) {
  CallList& l = _lists[list];
  if (b->_slot[list] >= 0) return;
  b->_slot[list] = int(l.items.size());
  l.items.push_back(b);
}

void Lifecycle::remove(Behaviour* b, List list) {
  int slot = b->_slot[list];
  if (slot < 0) return;
  CallList& l = _lists[list];
  l.items[size_t(slot)] = nullptr;
  b->_slot[list] = -1;
  ++l.holes;
  // Removing many outside a pass: compact once a quarter of the list is holes.
  if (!l.running && l.holes * 4 > l.items.size()) compact(list);
}

void Lifecycle::compact(List list) {
  CallList& l = _lists[list];
  size_t j = 0;
  for (Behaviour* b : l.items) {
    if (!b) continue;
    b->_slot[list] = int(j);
    l.items[j++] = b;
  }
  l.items.resize(j);
  l.holes = 0;
}

size_t Lifecycle::listSize(List list) const { return _lists[list].items.size() - _lists[list].holes; }

void Lifecycle::queueDestroy(Object* o) { _destroyQueue.emplace_back(o); }

void Lifecycle::flushDestroyQueue() {
  for (size_t i = 0; i < _destroyQueue.size(); ++i) {
    Object* o = _destroyQueue[i].get();
    if (o) Object::destroyImmediate(o);
  }
  _destroyQueue.clear();
}

void Lifecycle::bury(std::unique_ptr<Object> o) { _graveyard.push_back(std::move(o)); }

void Lifecycle::freeGraveyard() {
  // Destructors may bury more; free until none is left.
  while (!_graveyard.empty()) {
    std::vector<std::unique_ptr<Object>> g = std::move(_graveyard);
    _graveyard.clear();
    g.clear();
  }
}

}  // namespace engine
