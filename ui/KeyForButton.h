#pragma once
// A key that presses a button (and/or raises an event trigger's entries of one type), but only
// while the button is the topmost UI element at its own position.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"

class KeyForButton : public engine::Behaviour {
  TW_CLASS(KeyForButton, engine::Behaviour)
public:
  void start() override;
  void update() override;
  // Whether the topmost UI object at the button's position is the button or inside it.
  bool userCanTouchTheButton() const;
  // Raises every entry of the trigger whose type is triggerType.
  void callEvents(engine::EventTrigger* trigger);

  engine::KeyCode key = engine::KeyCode::None;                       // the key
  engine::Ref<engine::Button> button;                                // the button pressed (own one when unset)
  engine::Ref<engine::EventTrigger> eventTrigger;                    // the trigger raised (own one when unset)
  engine::EventTriggerType triggerType = engine::EventTriggerType::PointerClick;  // entries raised
};
