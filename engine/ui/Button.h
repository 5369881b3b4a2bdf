#pragma once
// A control that raises onClick when clicked (pressed and released over it) while interactable.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  TW_CLASS(Button, Selectable)
public:
  Event<> onClick;  // raised by each click

  // Clicks it from code (nothing when inactive or not interactable).
  void press();
  void onPointerClick(PointerEventData& e) override;
};

}  // namespace engine
