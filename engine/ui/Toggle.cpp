/*
 * Flips a toggle's state and keeps a group's toggles exclusive. Clicks and the public setters go
 * through set(), which writes the state, lets the group switch the others off, fades the check and
 * then raises the event. The group writes its members' _isOn directly, past set(), so the rule
 * that one must stay on doesn't block it. Membership follows enabling: toggles join in onEnable
 * and leave in onDisable.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/reflect/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

TW_REGISTER(Toggle) {
  r.field("isOn", &Toggle::_isOn);
  r.field("toggleTransition", &Toggle::toggleTransition);
  r.field("graphic", &Toggle::graphic);
  r.field("group", &Toggle::_group);
  r.field("onValueChanged", &Toggle::onValueChanged);
  r.method("setIsOn", &Toggle::setIsOn);
}

TW_REGISTER(ToggleGroup) { r.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

// Leaving the old group comes before _group is overwritten. A disabled toggle just stores the
// group, and onEnable registers it later. Setting the same group again on an enabled toggle moves
// it to the end of the list, which matters to ensureValidState, as that picks from the front.
void Toggle::setGroup(ToggleGroup* g) {
  if (ToggleGroup* old = _group.get()) old->unregisterToggle(this);
  _group = g;
  if (g && isActiveAndEnabled()) {
    g->registerToggle(this);
    if (_isOn) g->notifyToggleOn(this);
  }
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
  if (_isOn == on) return;
  ToggleGroup* g = _group.get();
  // Inside a group that needs one on, the last one on stays on.
  if (!on && g && g->isActiveAndEnabled() && !g->allowSwitchOff && isActiveAndEnabled()) {
    bool othersOn = false;
    for (Toggle* t : g->activeToggles())
      if (t != this) othersOn = true;
    if (!othersOn) return;
  }
  // The state is written before the group is told, so listeners of the toggles being switched off
  // already see this one on. With A on, setting B on raises A's false first, then B's true.
  _isOn = on;
  if (on && g && g->isActiveAndEnabled() && isActiveAndEnabled()) g->notifyToggleOn(this, notify);
  showCheck(toggleTransition == ToggleTransition::None);
  if (notify) onValueChanged.invoke(_isOn);
}

void Toggle::showCheck(bool instant) {
  if (Graphic* g = graphic.get()) g->crossFadeAlpha(_isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::onPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  setIsOn(!_isOn);
}

void Toggle::onEnable() {
  Selectable::onEnable();
  if (ToggleGroup* g = _group.get()) g->registerToggle(this);
  showCheck(true);
}

void Toggle::onDisable() {
  Selectable::onDisable();
  if (ToggleGroup* g = _group.get()) g->unregisterToggle(this);
}

void Toggle::start() {
  if (ToggleGroup* g = _group.get(); g && _isOn && g->isActiveAndEnabled()) g->notifyToggleOn(this, false);
  showCheck(true);
}

void ToggleGroup::registerToggle(Toggle* t) {
  for (auto& r : _toggles)
    if (r.get() == t) return;
  _toggles.emplace_back(t);
}

void ToggleGroup::unregisterToggle(Toggle* t) {
  _toggles.erase(std::remove_if(_toggles.begin(), _toggles.end(), [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                 _toggles.end());
}

void ToggleGroup::notifyToggleOn(Toggle* toggle, bool notify) {
  // activeToggles() returns a new list, so a listener that registers or unregisters toggles
  // doesn't disturb this loop.
  for (Toggle* t : activeToggles())
    if (t != toggle) {
      t->_isOn = false;
      t->showCheck(t->toggleTransition == Toggle::ToggleTransition::None);
      if (notify) t->onValueChanged.invoke(false);
    }
}

bool ToggleGroup::anyTogglesOn() const { return !activeToggles().empty(); }

std::vector<Toggle*> ToggleGroup::activeToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : _toggles)
    if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
  return out;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
  // Iterates a copy of the references, since a listener may change _toggles while the loop runs.
  for (auto& r : std::vector<Ref<Toggle>>(_toggles))
    if (Toggle* t = r.get(); t && t->isOn()) {
      t->_isOn = false;
      t->showCheck(true);
      if (notify) t->onValueChanged.invoke(false);
    }
}

void ToggleGroup::ensureValidState() {
  if (_toggles.empty()) return;
  auto on = activeToggles();
  if (!allowSwitchOff && on.empty()) {
    if (Toggle* first = _toggles.front().get()) first->setIsOn(true);
  } else if (on.size() > 1) {
    notifyToggleOn(on.front(), true);
  }
}

}  // namespace engine
