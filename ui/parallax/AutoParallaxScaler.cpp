/*
 * Runs once at start and rewrites the vertical multiplier of the neighbouring scroller, which
 * reads it on its later updates.
 */
#include "ui/parallax/AutoParallaxScaler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "ui/GameCameraSource.h"
#include "ui/parallax/OrtographicParallaxScroller.h"

using namespace engine;

TW_REGISTER(AutoParallaxScaler) {}

float AutoParallaxScaler::scaledMultiplier(float multiplierY, float height) {
  // Lower levels keep their multiplier; this also keeps a zero or negative height out of the
  // division.
  if (height < referenceLevelHeight) return multiplierY;
  // With 0.5 and a height of 41.06, twice the reference, the result is 0.75: the lag is 10.265 in
  // both cases.
  return 1 - (1 - multiplierY) / (height / referenceLevelHeight);
}

void AutoParallaxScaler::start() {
  auto* scroller = gameObject()->getComponent<OrtographicParallaxScroller>();
  if (!scroller) {
    Log::warning(cat("AutoParallaxScaler: ", gameObject()->name(), " has no OrtographicParallaxScroller"));
    return;
  }
  Camera* camera = GameCameraSource::gameCamera();
  auto goal = GameCameraSource::goalLinePosition();
  if (!camera || !goal) return;
  float h = goal->y - camera->transform()->position().y;
  scroller->multiplierY = scaledMultiplier(scroller->multiplierY, h);
}
