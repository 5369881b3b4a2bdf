/*
 * Keeps pressed, hovered and selected flags from events and tints the target graphic to match.
 * Each handler updates its flag and calls applyState(), which ranks the flags through
 * currentState() and starts a fade only when the state differs from the one shown. update()
 * repeats that check every frame, which picks up changes that come without an event, such as
 * setInteractable() or a canvas group above.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

TW_REGISTER(ColorBlock) {
  r.field("normalColor", &ColorBlock::normalColor);
  r.field("highlightedColor", &ColorBlock::highlightedColor);
  r.field("pressedColor", &ColorBlock::pressedColor);
  r.field("selectedColor", &ColorBlock::selectedColor);
  r.field("disabledColor", &ColorBlock::disabledColor);
  r.field("colorMultiplier", &ColorBlock::colorMultiplier);
  r.field("fadeDuration", &ColorBlock::fadeDuration);
}

TW_REGISTER(Selectable) {
  r.property("interactable", &Selectable::interactable, &Selectable::setInteractable);
  r.field("transition", &Selectable::transition);
  r.field("colors", &Selectable::colors);
  r.field("targetGraphic", &Selectable::targetGraphic);
}

void Selectable::setInteractable(bool on) {
  _interactable = on;
  if (!on) {
    // Dropped here so that switching the control back on does not show an old press; _hovered
    // stays, as the pointer may still be over it.
    _pressed = false;
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->setSelectedGameObject(nullptr);
  }
}

bool Selectable::isInteractable() const { return _interactable && _groups.interactable(gameObject()); }

Selectable::State Selectable::currentState() const {
  if (!isInteractable()) return State::Disabled;
  // The order decides when several flags are set: a selected control under the pointer shows
  // Selected, and Pressed while it is held down.
  if (_pressed) return State::Pressed;
  if (_selected) return State::Selected;
  if (_hovered) return State::Highlighted;
  return State::Normal;
}

void Selectable::awake() {
  if (!targetGraphic) targetGraphic = getComponent<Graphic>();
}

void Selectable::onEnable() {
  UIBehaviour::onEnable();
  applyState(true);
}

void Selectable::onDisable() {
  UIBehaviour::onDisable();
  // Cleared so that the control does not come back pressed, hovered or selected when enabled
  // again.
  _pressed = _hovered = _selected = false;
  applyState(true);
}

void Selectable::update() { applyState(false); }

void Selectable::applyState(bool instant) {
  State s = currentState();
  // _shownOnce lets the first call through even if the state is Normal, the initial _shown. An
  // instant call also passes, so enabling sets the tint again without a fade.
  if (_shownOnce && s == _shown && !instant) return;
  _shown = s;
  _shownOnce = true;
  if (transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color c = colors.normalColor;
  switch (s) {
    case State::Normal: c = colors.normalColor; break;
    case State::Highlighted: c = colors.highlightedColor; break;
    case State::Pressed: c = colors.pressedColor; break;
    case State::Selected: c = colors.selectedColor; break;
    case State::Disabled: c = colors.disabledColor; break;
  }
  g->crossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::onPointerDown(PointerEventData&) {
  if (!isInteractable()) return;
  if (EventSystem* es = EventSystem::current()) es->setSelectedGameObject(gameObject());
  _pressed = true;
  applyState(false);
}

void Selectable::onPointerUp(PointerEventData&) {
  _pressed = false;
  applyState(false);
}

void Selectable::onPointerEnter(PointerEventData&) {
  // Recorded even while not interactable, so a control switched on under the pointer turns
  // Highlighted at the next update().
  _hovered = true;
  applyState(false);
}

void Selectable::onPointerExit(PointerEventData&) {
  _hovered = false;
  applyState(false);
}

void Selectable::onSelect(BaseEventData&) {
  _selected = true;
  applyState(false);
}

void Selectable::onDeselect(BaseEventData&) {
  _selected = false;
  applyState(false);
}

}  // namespace engine
