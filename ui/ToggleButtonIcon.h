#pragma once
// Swaps the image on its object between two icons as the toolkit toggle on the same object
// switches on and off.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Toggle.h"

class ToggleButtonIcon : public engine::Behaviour {
  TW_CLASS(ToggleButtonIcon, engine::Behaviour)
public:
  void start() override;
  // The toggle changed (its value-change listener).
  void Click(bool on);
  // The image shows onIcon while the toggle is on, offIcon while it is off.
  void SetIcon();

  std::shared_ptr<engine::Sprite> onIcon;   // icon while on
  std::shared_ptr<engine::Sprite> offIcon;  // icon while off
  engine::Ref<engine::Toggle> toggleButton;  // the toggle on the same object (taken at start)

private:
  engine::Subscription _listener;  // on the toggle's changes
};
