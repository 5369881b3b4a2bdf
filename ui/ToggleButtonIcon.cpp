/*
 * Finds the toggle beside it at start and subscribes to its changes; the icon is then chosen from
 * the toggle's own state, not from the value the event passes.
 */
#include "ui/ToggleButtonIcon.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Image.h"

using namespace engine;

TW_REGISTER(ToggleButtonIcon) {
  r.field("onIcon", &ToggleButtonIcon::onIcon);
  r.field("offIcon", &ToggleButtonIcon::offIcon);
  r.method("SetIcon", &ToggleButtonIcon::SetIcon);
}

void ToggleButtonIcon::start() {
  toggleButton = Ref<Toggle>(gameObject()->getComponent<Toggle>());
  if (Toggle* t = toggleButton.get()) {
    Ref<ToggleButtonIcon> self(this);
    _listener = t->onValueChanged.addListener([self](bool on) {
      if (auto* s = self.get()) s->Click(on);
    });
  }
  // The event reports only later changes, so the first icon is set here.
  SetIcon();
}

void ToggleButtonIcon::Click(bool) { SetIcon(); }

void ToggleButtonIcon::SetIcon() {
  Toggle* t = toggleButton.get();
  Image* image = gameObject()->getComponent<Image>();
  // Nothing changes before start has found the toggle, or on an object without an image.
  if (!t || !image) return;
  image->sprite = t->isOn() ? onIcon : offIcon;
}
