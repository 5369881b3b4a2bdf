/*
 * A pointer click and a call from code both go through press(), so one check guards onClick.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/Registry.h"

namespace engine {

TW_REGISTER(Button) {
  r.field("onClick", &Button::onClick);
  r.method("press", &Button::press);
}

void Button::press() {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  onClick.invoke();
}

void Button::onPointerClick(PointerEventData&) { press(); }

}  // namespace engine
