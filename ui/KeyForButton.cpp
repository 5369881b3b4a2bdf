#include "ui/KeyForButton.h"

#include "engine/core/GameObject.h"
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

void KeyForButton::update() {
  if (!gameObject()->activeInHierarchy() || (!button && !eventTrigger)) return;
  if (!Input::keyPressed(key) || !userCanTouchTheButton()) return;
  if (Button* b = button.get()) b->onClick.invoke();
  callEvents(eventTrigger.get());
}
