#include "ui/KeyForButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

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
  if (!target) return false;
  const Vector3 world = target->transform()->position();
  Vector2 screen{world.x, world.y};
  if (Camera* cam = Camera::main()) {
    const Vector3 p = cam->worldToScreenPoint(world);
    screen = {p.x, p.y};
  }
  const auto hits = EventSystem::raycastAll(screen);
  if (hits.empty()) return false;
  for (const GameObject* o = hits.front().gameObject.get(); o; o = o->parent())
    if (o == target) return true;
  return false;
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
