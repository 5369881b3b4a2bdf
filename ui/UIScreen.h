#pragma once
// A full-screen menu. Showing it makes it the screen system's active screen (the one active
// before is hidden and remembered), shows its layers, raises "ShowScreen_" + its object's name
// and plays the menu sound.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/UIElement.h"
#include "ui/UILayer.h"

class UIScreen : public UIElement {
  TW_CLASS(UIScreen, UIElement)
public:
  void show() override;
  void hide() override;

  std::vector<engine::Ref<UILayer>> showLayers;  // layers shown and hidden with the screen
};
