/*
 * Controls which children of the object are active, working on their own active flags. Calls by
 * name resolve through get, then end in the object-based setActive when the choice is exclusive,
 * or in setAdditive when the other children keep their state. recordState stores references to the
 * active children and returnToLastState applies that stored set, so a record has to come before a
 * return.
 */
#include "ui/ActiveSwitch.h"

#include <algorithm>

#include "engine/reflect/Registry.h"
#include "framework/core/TransformExtension.h"

using engine::GameObject;

TW_REGISTER(ActiveSwitch) {
  r.field("deactivateAllOnAwake", &ActiveSwitch::deactivateAllOnAwake);
  r.field("recordedState", &ActiveSwitch::recordedState);
  r.method("deactivateAll", &ActiveSwitch::deactivateAll);
  r.method("recordState", &ActiveSwitch::recordState);
  r.method("returnToLastState", &ActiveSwitch::returnToLastState);
}

void ActiveSwitch::awake() {
  if (deactivateAllOnAwake) deactivateAll();
}

void ActiveSwitch::deactivateAll() {
  GameObject* self = gameObject();
  for (size_t i = 0; i < self->childCount(); ++i) self->child(i)->setActive(false);
}

bool ActiveSwitch::isAnyActive() const { return getFirstActive() != nullptr; }

// Scans in sibling order, so with several active children the one with the lowest index is
// returned; null when none is active.
GameObject* ActiveSwitch::getFirstActive() const {
  GameObject* self = gameObject();
  for (size_t i = 0; i < self->childCount(); ++i)
    if (self->child(i)->activeSelf()) return self->child(i);
  return nullptr;
}

GameObject* ActiveSwitch::get(std::string_view name) const {
  engine::Transform* t = TransformExtension::findWithNameVerbose(transform(), name);
  return t ? t->gameObject() : nullptr;
}

bool ActiveSwitch::isActive(std::string_view name) const {
  GameObject* o = get(name);
  return o && o->activeSelf();
}

// Null arguments match no child, so a call with one object leaves that child alone active, and
// three nulls switch every child off.
void ActiveSwitch::setActive(GameObject* a, GameObject* b, GameObject* c) {
  GameObject* self = gameObject();
  for (size_t i = 0; i < self->childCount(); ++i) {
    GameObject* child = self->child(i);
    child->setActive(child == a || child == b || child == c);
  }
}

void ActiveSwitch::setActive(std::string_view name) {
  GameObject* o = get(name);
  if (o && !o->activeSelf()) setActive(o);
}

void ActiveSwitch::setActive(std::string_view a, std::string_view b) { setActiveNamed({a, b}); }

void ActiveSwitch::setActive(std::string_view a, std::string_view b, std::string_view c) { setActiveNamed({a, b, c}); }

// Resolves all names before it changes a child, so a missing second name leaves the first as it
// was. The array has three slots, so a list may hold at most three names.
void ActiveSwitch::setActiveNamed(std::initializer_list<std::string_view> names) {
  GameObject* found[3] = {nullptr, nullptr, nullptr};
  size_t n = 0;
  for (std::string_view name : names) {
    found[n] = get(name);
    if (!found[n]) return;
    ++n;
  }
  // With two names the third slot is still null and matches nothing.
  setActive(found[0], found[1], found[2]);
}

void ActiveSwitch::setActiveAdditive(std::string_view a, bool state) { setAdditive({a}, state); }

void ActiveSwitch::setActiveAdditive(std::string_view a, std::string_view b, bool state) { setAdditive({a, b}, state); }

void ActiveSwitch::setActiveAdditive(std::string_view a, std::string_view b, std::string_view c, bool state) {
  setAdditive({a, b, c}, state);
}

void ActiveSwitch::setAdditive(std::initializer_list<std::string_view> names, bool state) {
  for (std::string_view name : names)
    if (GameObject* o = get(name)) o->setActive(state);
}

void ActiveSwitch::recordState() {
  // A new record replaces the earlier one instead of adding to it.
  recordedState.clear();
  for (engine::Transform* t : TransformExtension::getActiveChildren(transform()))
    recordedState.emplace_back(t);
}

// Compares by transform identity: a child added since the record goes off, and a recorded one that
// is no longer under this object is left alone. The record is not used up, so the same state can
// be restored again; an empty record switches every child off.
void ActiveSwitch::returnToLastState() {
  GameObject* self = gameObject();
  for (size_t i = 0; i < self->childCount(); ++i) {
    GameObject* child = self->child(i);
    const bool recorded = std::any_of(recordedState.begin(), recordedState.end(),
                                      [&](const engine::Ref<engine::Transform>& r) { return r.get() == child->transform(); });
    child->setActive(recorded);
  }
}
