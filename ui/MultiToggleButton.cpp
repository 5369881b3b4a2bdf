/*
 * Steps a setting through its values and keeps three things in line: the current step, the visible
 * root and the stored preference. A press goes from the button listener through changeState to
 * changeStateToStep, which shows the root, then stores and reports the value. On start the stored
 * value is turned back into a step by searching the list that valueType selects.
 */
#include "ui/MultiToggleButton.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Button.h"

using namespace engine;

TW_REGISTER(MultiToggleButton) {
  r.field("valueType", &MultiToggleButton::valueType);
  r.field("toggleRoots", &MultiToggleButton::toggleRoots);
  r.field("toggleStrings", &MultiToggleButton::toggleStrings);
  r.field("toggleFloats", &MultiToggleButton::toggleFloats);
  r.field("stepState", &MultiToggleButton::stepState);
  r.method("changeState", &MultiToggleButton::changeState);
  r.method("changeStateToStep", &MultiToggleButton::changeStateToStep);
}

float MultiToggleButton::getFloatValue(std::string_view key, float defaultValue) { return Prefs::getFloat(key, defaultValue); }
void MultiToggleButton::setFloatValue(std::string_view key, float value) { Prefs::setFloat(key, value); }
std::string MultiToggleButton::getStringValue(std::string_view key, std::string_view defaultValue) {
  return Prefs::getString(key, defaultValue);
}
void MultiToggleButton::setStringValue(std::string_view key, std::string_view value) { Prefs::setString(key, value); }

void MultiToggleButton::awake() {
  // A button on the same object is the control the player presses.
  if (auto* button = gameObject()->getComponent<Button>()) {
    // Handles, not raw pointers: either object may be gone when a click arrives, and the click is
    // then ignored.
    Ref<MultiToggleButton> self(this);
    Ref<Button> clicked(button);
    _listener = button->onClick.addListener([self, clicked] {
      MultiToggleButton* t = self.get();
      Button* b = clicked.get();
      // A click already bound in the scene is left to that binding; acting on both would advance
      // two steps per press.
      if (t && b && !t->boundInScene(b->onClick)) t->changeState();
    });
  }
}

void MultiToggleButton::start() {
  // Shown before the preference is read, so a control that does not remember still displays its
  // configured step.
  updateRoots();
  if (!rememberSelection) return;
  restoreStored();
  updateRoots();
}

// With nothing stored, the first entry is the default, so a configured stepState gives way to step
// 0 (or to a later duplicate of that entry). A stored value found nowhere in the list leaves
// stepState alone. For floats 0, 0.5, 1 and a stored 0.5 the step becomes 1.
void MultiToggleButton::restoreStored() {
  if (valueType == ValueType::String) {
    if (toggleStrings.empty()) return;
    std::string stored = getStringValue(rememberSelectionKey, toggleStrings[0]);
    for (size_t i = 0; i < toggleStrings.size(); ++i)
      if (toggleStrings[i] == stored) stepState = static_cast<int>(i);
  } else {
    if (toggleFloats.empty()) return;
    float stored = getFloatValue(rememberSelectionKey, toggleFloats[0]);
    for (size_t i = 0; i < toggleFloats.size(); ++i)
      if (toggleFloats[i] == stored) stepState = static_cast<int>(i);
  }
}

void MultiToggleButton::changeStateToStep(int toStep) {
  stepState = toStep;
  updateRoots();
  if (!rememberSelection) return;
  std::string stored;
  const size_t i = static_cast<size_t>(std::max(0, toStep));
  if (valueType == ValueType::String) {
    if (i >= toggleStrings.size()) return;
    stored = toggleStrings[i];
    setStringValue(rememberSelectionKey, stored);
  } else {
    // changeState counts the longer of the two lists, so a step can lack an entry here; it is
    // shown but neither stored nor reported.
    if (i >= toggleFloats.size()) return;
    setFloatValue(rememberSelectionKey, toggleFloats[i]);
    stored = cat(toggleFloats[i]);
  }
  if (includeInAnalytics) reportChange("MultiToggle", &stored);
}

void MultiToggleButton::changeState() {
  const int n = static_cast<int>(std::max(toggleStrings.size(), toggleFloats.size()));
  if (n == 0) return;
  // With 3 steps the order is 0, 1, 2, 0. The sound below reads stepState after this call, so it
  // reflects the new step.
  changeStateToStep((stepState + 1) % n);
  playToggleSound(stepState != 0);
}

void MultiToggleButton::updateRoots() {
  for (size_t i = 0; i < toggleRoots.size(); ++i)
    if (GameObject* r = toggleRoots[i].get()) r->setActive(static_cast<int>(i) == stepState);
}
