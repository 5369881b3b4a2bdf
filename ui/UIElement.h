#pragma once
// A part of the menus that is shown and hidden as a whole, with scene listeners for its start,
// showing and hiding.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class UIElement : public engine::Behaviour {
  TW_CLASS(UIElement, engine::Behaviour)
public:
  // Activates the object when needed, then raises callOnShow (also when it was active).
  virtual void show();
  // Deactivates the object when needed, then raises callOnHide (also when it was inactive).
  virtual void hide();

  void start() override;

  engine::Event<> callOnStart;  // raised at start
  engine::Event<> callOnShow;   // raised by show
  engine::Event<> callOnHide;   // raised by hide
};
