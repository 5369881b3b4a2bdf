#pragma once
// Developer tools for store screenshots, effective only where debug tools are allowed: the
// overlayer's scene stays loaded and the game's scene `nextScene` loads beside it, so that
// the overlay objects (marked with ScreenshotOverlay) stay over the game's screens.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Class.h"

namespace engine {
class GameObject;
}

class ScreenshotOverlayer : public engine::Behaviour {
  TW_CLASS(ScreenshotOverlayer, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> overlayRoot;
  std::string nextScene = "Menu";

  void start() override;
  // Whether the game's scene was loaded under the overlay.
  bool _loaded() const { return _loadedNext; }

private:
  bool _loadedNext = false;
};

// Marks an overlay object; hideCanvases asks for the game's canvases to be hidden under it.
class ScreenshotOverlay : public engine::Behaviour {
  TW_CLASS(ScreenshotOverlay, engine::Behaviour)
public:
  bool hideCanvases = false;
};
