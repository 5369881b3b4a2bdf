#pragma once
// Flies coin marks from a point of the game world to the interface, and pays coins that the
// physics world hands out there.
#include "economy/Commodity.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Canvas.h"
#include "framework/core/Singleton.h"
#include "ui/marks/UIArea.h"

class GameplayCurrencyDeliverer : public SingletonBehaviour<GameplayCurrencyDeliverer> {
  TW_CLASS(GameplayCurrencyDeliverer, engine::Behaviour)
public:
  // The commodity whose marks fly and which is paid (the coins).
  engine::Ref<Commodity> targetCommodity;
  // The interface canvas the marks fly on.
  engine::Ref<engine::Canvas> uiCanvas;
  // The two ends of the last delivery, on the canvas.
  UIArea coinSourcePoint;
  UIArea coinTargetPoint;

  // One mark of the amount flies from the position up by screenBiasY; with addImmediately the
  // amount is also added to the target at once, without dialogs or cropping.
  void deliverCoins(const engine::Vector3& position, int amount, bool addImmediately, float screenBiasY);
  // Three marks of the amount fly from the position to the animator's throw-away area; nothing
  // is paid.
  void throwAwayCollectedCoins(const engine::Vector3& position, int amount);

  // The world position as a point of uiCanvas, through the level's game camera; the canvas
  // origin without a canvas or a camera.
  engine::Vector3 canvasPointOf(const engine::Vector3& position) const;
};
