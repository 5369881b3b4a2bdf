/*
 * Loads the game's scene beside the overlay's own when the component starts; where debug tools are
 * not allowed it only logs a warning.
 */
#include "services/ScreenshotOverlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/Version.h"

using namespace engine;

TW_REGISTER(ScreenshotOverlayer) {
  r.field("overlayRoot", &ScreenshotOverlayer::overlayRoot);
  r.field("nextScene", &ScreenshotOverlayer::nextScene);
}

TW_REGISTER(ScreenshotOverlay) { r.field("hideCanvases", &ScreenshotOverlay::hideCanvases); }

void ScreenshotOverlayer::start() {
  if (!Version::debugToolsAllowed()) {
    Log::warning("ScreenshotOverlayer: a debug tool; nothing loads in this build");
    return;
  }
  if (!overlayRoot.get()) Log::warning("ScreenshotOverlayer: no overlay root; the game loads without an overlay");
  // Additive: this scene, with the overlay, stays over the game's.
  _loadedNext = SceneManager::loadScene(nextScene, LoadSceneMode::Additive);
  // The result stays in _loadedNext, so _loaded() answers false both after a failed load and after
  // the early return above.
  if (!_loadedNext) Log::error(cat("ScreenshotOverlayer: could not load ", nextScene));
}
