#pragma once
// Sounds of a UI button: on click, on pointer down and on pointer up, by sound id.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"

class ButtonSoundFX : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  TW_CLASS(ButtonSoundFX, engine::Behaviour)
public:
  // Played by each click of the button on the same object; empty for none.
  std::string onClickSoundFX;
  // Played at pointer down; empty for none.
  std::string onButtonDownSoundFX;
  // Played at pointer up; empty for none.
  std::string onButtonUpSoundFX;

  void start() override;
  void onPointerDown(engine::PointerEventData& e) override;
  void onPointerUp(engine::PointerEventData& e) override;

private:
  engine::Subscription _clickListener;  // on the button's clicks
};
