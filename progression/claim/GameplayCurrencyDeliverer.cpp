/*
 * Turns a point of the game world into a point on the interface canvas and flies coin marks from
 * it. Both deliveries go through canvasPointOf, store the start in coinSourcePoint and set the
 * animator's two areas before they launch the marks. Only deliverCoins can pay the commodity.
 */
#include "progression/claim/GameplayCurrencyDeliverer.h"

#include <optional>

#include "economy/StaticCommodity.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "ui/GameCameraSource.h"
#include "ui/marks/MarkAnimator.h"

TW_REGISTER(GameplayCurrencyDeliverer) {
  r.field("targetCommodity", &GameplayCurrencyDeliverer::targetCommodity);
  r.field("uiCanvas", &GameplayCurrencyDeliverer::uiCanvas);
}

engine::Vector3 GameplayCurrencyDeliverer::canvasPointOf(const engine::Vector3& position) const {
  engine::Canvas* canvas = uiCanvas.get();
  engine::Camera* camera = GameCameraSource::gameCamera();
  const engine::RectTransform* rect = canvas ? engine::RectTransform::of(canvas->gameObject()) : nullptr;
  if (!rect || !camera) return {};
  engine::Vector3 screen = camera->worldToScreenPoint(position);
  // The projected screen point still has to become local to the canvas rectangle, since the marks'
  // areas are set in that space. A failed conversion also gives the origin.
  std::optional<engine::Vector2> local =
      engine::RectTransformUtility::screenPointToLocalPointInRectangle(rect, engine::Vector2(screen.x, screen.y));
  return local ? engine::Vector3(local->x, local->y, 0) : engine::Vector3();
}

void GameplayCurrencyDeliverer::deliverCoins(const engine::Vector3& position, int amount, bool addImmediately,
                                             float screenBiasY) {
  Commodity* target = targetCommodity.get();
  if (MarkAnimator::hasInstance() && target) {
    engine::Vector3 p = canvasPointOf(position);
    coinSourcePoint.setAsPoint(p);
    // With a source at (40, 10) and a screenBiasY of 120, the mark ends at (40, 130).
    coinTargetPoint.setAsPoint(p + engine::Vector3(0, screenBiasY, 0));
    MarkAnimator::i()->setTargetArea(coinSourcePoint).setContainerArea(coinTargetPoint);
    MarkAnimator::i()->flyMarks(target->getFlyMarkSprite(), float(amount), 1, 0.3f);
  }
  // Payment stands outside the animation block, so the coins are added even when no MarkAnimator
  // exists.
  if (addImmediately && target) target->add(static_cast<float>(amount), false, false);
}

void GameplayCurrencyDeliverer::throwAwayCollectedCoins(const engine::Vector3& position, int amount) {
  Commodity* target = targetCommodity.get();
  if (!MarkAnimator::hasInstance() || !target) return;
  MarkAnimator* animator = MarkAnimator::i();
  coinSourcePoint.setAsPoint(canvasPointOf(position));
  animator->setTargetArea(coinSourcePoint).setContainerArea(animator->commodityThrowAwayUIArea);
  // The returned count of marks is used for the log alone.
  int marks = animator->flyMarks(target->getFlyMarkSprite(), float(amount), 3, 1);
  engine::Log::info(engine::cat("GameplayCurrencyDeliverer: ", amount, " collected coins thrown away in ", marks, " marks"));
}
