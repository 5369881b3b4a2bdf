#pragma once
// Base of the controls: interactable or not (its own flag and the canvas groups above), a
// state from the pointer (normal, highlighted, pressed, selected, disabled) and a colour-tint
// transition of its target graphic to show it. A press selects it in the event system.
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  TW_CLASS(Selectable, UIBehaviour)
public:
  enum class Transition { None, ColorTint };
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

  Transition transition = Transition::ColorTint;  // how states are shown
  ColorBlock colors;                              // the tints of ColorTint
  Ref<Graphic> targetGraphic;                     // the tinted graphic (default: the object's own)

  bool interactable() const { return _interactable; }
  void setInteractable(bool on);
  // Its own flag and every canvas group above allow it.
  bool isInteractable() const;
  State currentState() const;
  bool isPressed() const { return _pressed; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onPointerDown(PointerEventData& e) override;
  void onPointerUp(PointerEventData& e) override;
  void onPointerEnter(PointerEventData& e) override;
  void onPointerExit(PointerEventData& e) override;
  void onSelect(BaseEventData& e) override;
  void onDeselect(BaseEventData& e) override;

protected:
  // Shows the current state (instantly, or with the fade).
  void applyState(bool instant);

  bool _interactable = true;

private:
  bool _pressed = false;
  bool _hovered = false;
  bool _selected = false;
  State _shown = State::Normal;
  bool _shownOnce = false;
  mutable CanvasGroupChain _groups;  // each frame's state asks whether the groups above allow it
};

}  // namespace engine
