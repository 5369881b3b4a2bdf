/*
 * Cycles through the object's children by index. startSwitches shows the first one and sets a
 * repeating timer on switchNow, which shows the child at currentIndex and then moves the index on,
 * so between switches it names the coming child, not the visible one. Disabling cancels the timer,
 * and enabling with autoStart begins again at startIndex.
 */
#include "ui/AutoTimedSwitch.h"

#include <algorithm>

#include "engine/reflect/Registry.h"

TW_REGISTER(AutoTimedSwitch) {
  r.field("switchTime", &AutoTimedSwitch::switchTime);
  r.field("autoStart", &AutoTimedSwitch::autoStart);
  r.field("startIndex", &AutoTimedSwitch::startIndex);
  r.field("excludeList", &AutoTimedSwitch::excludeList);
  r.field("currentIndex", &AutoTimedSwitch::currentIndex);
  r.method("startSwitches", &AutoTimedSwitch::startSwitches);
  r.method("stopSwitches", &AutoTimedSwitch::stopSwitches);
  r.method("switchNow", &AutoTimedSwitch::switchNow);
  r.method("nextIndex", &AutoTimedSwitch::nextIndex);
  r.method("clearExcludeList", &AutoTimedSwitch::clearExcludeList);
}

void AutoTimedSwitch::onEnable() {
  if (autoStart) startSwitches();
}

void AutoTimedSwitch::onDisable() { cancelInvoke(); }

void AutoTimedSwitch::stopSwitches() { cancelInvoke(); }

void AutoTimedSwitch::startSwitches() {
  currentIndex = startIndex;
  switchNow();
  // The first child is already shown by the direct call, so the timer waits a full switchTime. The
  // name is also the one stopSwitchTo cancels, so the two must change together.
  invokeRepeating("switchNow", switchTime, switchTime);
}

void AutoTimedSwitch::switchNow() {
  engine::GameObject* self = gameObject();
  const size_t count = self->childCount();
  for (size_t i = 0; i < count; ++i) self->child(i)->setActive(static_cast<int>(i) == currentIndex);
  nextIndex();
  // Takes at most one step per child, so it ends even when all are excluded. With four children, 0
  // just shown and 1 and 2 excluded, the index goes from 1 to 2 to 3 and stays there.
  for (size_t i = 0; i < count; ++i) {
    engine::GameObject* next = currentIndex >= 0 ? self->child(static_cast<size_t>(currentIndex)) : nullptr;
    if (next && excluded(next)) nextIndex();
  }
}

void AutoTimedSwitch::stopSwitchTo(engine::GameObject* object) {
  cancelInvoke("switchNow");
  engine::GameObject* self = gameObject();
  // Null or an object that is not a child leaves every child off.
  for (size_t i = 0; i < self->childCount(); ++i) self->child(i)->setActive(self->child(i) == object);
}

void AutoTimedSwitch::nextIndex() {
  const int count = static_cast<int>(gameObject()->childCount());
  // Without children the index just counts up, which avoids a modulo by zero.
  currentIndex = count > 0 ? (currentIndex + 1) % count : currentIndex + 1;
}

void AutoTimedSwitch::clearExcludeList() { excludeList.clear(); }

void AutoTimedSwitch::addExclude(engine::GameObject* object) { excludeList.emplace_back(object); }

bool AutoTimedSwitch::excluded(const engine::GameObject* child) const {
  return std::any_of(excludeList.begin(), excludeList.end(),
                     [&](const engine::Ref<engine::GameObject>& e) { return e.get() == child; });
}
