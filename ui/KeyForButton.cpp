#include "ui/KeyForButton.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "ui/TopmostUI.h"

using namespace engine;

TW_REGISTER(KeyForButton) {
  r.field("key", &KeyForButton::key);
  r.field("button", &KeyForButton::button);
  r.field("eventTrigger", &KeyForButton::eventTrigger);
  r.field("triggerType", &KeyForButton::triggerType);
}

void KeyForButton::start() {
  if (!button) button = Ref<Button>(gameObject()->getComponent<Button>());
  if (!eventTrigger) eventTrigger = Ref<EventTrigger>(gameObject()->getComponent<EventTrigger>());
}

bool KeyForButton::userCanTouchTheButton() const {
  // Without a button the trigger's own object is the one tested.
  const GameObject* target = button ? button->gameObject() : (eventTrigger ? eventTrigger->gameObject() : nullptr);
  return isTopmostUI(target, false);
}

void KeyForButton::callEvents(EventTrigger* trigger) {
  if (!trigger) return;
  for (auto& entry : trigger->triggers)
    if (entry.eventID == triggerType) entry.callback.invoke();
}

namespace {
// The last press of each key: the button it pressed (a checked handle, so a press of an earlier
// session counts for nothing) and the frame. One press presses one button: a button that closes
// a dialog must not uncover another bound to the same key in the same frame (the back key would
// answer a question and ask it again at once).
struct Press {
  Ref<KeyForButton> by;
  int64_t frame = -1;
};
std::map<KeyCode, Press>& lastPress() {
  static std::map<KeyCode, Press> presses;
  return presses;
}
}  // namespace

void KeyForButton::update() {
  if (!gameObject()->activeInHierarchy() || (!button && !eventTrigger)) return;
  if (!Input::keyPressed(key)) return;
  Press& last = lastPress()[key];
  if (last.by.get() && last.frame == Time::frameCount()) return;
  if (!userCanTouchTheButton()) return;
  last = Press{Ref<KeyForButton>(this), Time::frameCount()};
  if (Button* b = button.get()) b->onClick.invoke();
  callEvents(eventTrigger.get());
}
