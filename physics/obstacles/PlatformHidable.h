#pragma once
// A platform that enemies show or hide when they die; it returns to its initial visibility
// at every reset.
#include "physics/obstacles/Platform.h"

class PlatformHidable : public Platform {
  TW_CLASS(PlatformHidable, Platform)
public:
  // Shown at creation and after every reset.
  bool initialState = true;
  // Currently hidden.
  bool hidden = false;

  void awake() override;
  void reset() override;
  void hide();
  void show();
};
