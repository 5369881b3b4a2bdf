/*
 * Keeps an on/off state, a pair of root objects and a stored integer preference in agreement. A
 * click runs changeState, which flips the state through changeStateTo: redraw, store, report, then
 * callback. The start step, refreshState and an optional read on enable bring the stored value
 * back into the state.
 */
#include "ui/ToggleButton.h"

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Button.h"

TW_REGISTER(ToggleButton) {
  r.field("onRoot", &ToggleButton::onRoot);
  r.field("offRoot", &ToggleButton::offRoot);
  r.field("state", &ToggleButton::state);
  r.field("refreshStateOnEnable", &ToggleButton::refreshStateOnEnable);
  r.field("stateChangeCallback", &ToggleButton::stateChangeCallback);
  r.field("defaultValue", &ToggleButton::defaultValue);
  r.method("changeState", &ToggleButton::changeState);
  r.method("refreshState", &ToggleButton::refreshState);
}

bool ToggleButton::isToggled(std::string_view key, bool defaultValue) {
  return engine::Prefs::getInt(key, defaultValue ? 1 : 0) == 1;
}

void ToggleButton::setValue(std::string_view key, bool value) { engine::Prefs::setInt(key, value ? 1 : 0); }

void ToggleButton::awake() {
  // A button on the same object is the control the player presses.
  if (auto* button = gameObject()->getComponent<engine::Button>())
  {
    engine::Ref<ToggleButton> self(this);
    engine::Ref<engine::Button> clicked(button);
    _listener = button->onClick.addListener([self, clicked] {
      ToggleButton* t = self.get();
      engine::Button* b = clicked.get();
      // Two flips for one click would cancel out, off to on and back to off, so a click event that
      // boundInScene reports is left to that binding.
      if (t && b && !t->boundInScene(b->onClick)) t->changeState();
    });
  }
}

void ToggleButton::onEnable() {
  if (!refreshStateOnEnable) return;
  readStored();
  updateRoots();
}

void ToggleButton::start() {
  // Has to come before readStored, which falls back to defaultValue when the key holds nothing and
  // overwrites state.
  defaultValue = state;
  updateRoots();
  if (!rememberSelection) return;
  readStored();
  updateRoots();
}

void ToggleButton::changeStateTo(bool to, bool sendCallback) {
  state = to;
  updateRoots();
  if (rememberSelection) {
    setValue(rememberSelectionKey, state);
    if (includeInAnalytics) {
      const std::string value = state ? "True" : "False";
      reportChange("Toggle", &value);
    }
  }
  // Raised after the store, so with a remembered selection a listener that reads the preference
  // already finds the new value.
  if (sendCallback) stateChangeCallback.invoke(state);
}

void ToggleButton::changeState() {
  changeStateTo(!state, true);
  playToggleSound(state);
}

void ToggleButton::refreshState() {
  readStored();
  updateRoots();
}

void ToggleButton::readStored() { state = isToggled(rememberSelectionKey, defaultValue); }

void ToggleButton::updateRoots() {
  // Each root is optional, and the two get opposite states.
  if (auto* on = onRoot.get()) on->setActive(state);
  if (auto* off = offRoot.get()) off->setActive(!state);
}
