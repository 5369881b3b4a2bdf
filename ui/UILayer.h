#pragma once
// An extra layer that appears and disappears with a screen; its show and hide only switch the
// object and raise none of the element events.
#include "ui/UIElement.h"

class UILayer : public UIElement {
  TW_CLASS(UILayer, UIElement)
public:
  void showLayer();
  void hideLayer();
};
