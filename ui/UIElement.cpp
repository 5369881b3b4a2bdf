/*
 * Switches a menu object's active state and tells the scene's listeners about it.
 */
#include "ui/UIElement.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

void UIElement::start() { callOnStart.invoke(); }

void UIElement::show() {
  // The check skips a redundant setActive; the event follows on each call, once the object's own
  // active flag is set.
  if (!gameObject()->activeSelf()) gameObject()->setActive(true);
  callOnShow.invoke();
}

void UIElement::hide() {
  if (gameObject()->activeSelf()) gameObject()->setActive(false);
  callOnHide.invoke();
}

TW_REGISTER(UIElement) {
  r.field("callOnStart", &UIElement::callOnStart);
  r.field("callOnShow", &UIElement::callOnShow);
  r.field("callOnHide", &UIElement::callOnHide);
  r.method("show", &UIElement::show);
  r.method("hide", &UIElement::hide);
}
