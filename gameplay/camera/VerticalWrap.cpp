/*
 * Shifts a strip by its whole height, so a pattern that repeats at that height looks unchanged
 * after the jump. A missing strip, missing camera or height of 0 or less means no move.
 */
#include "gameplay/camera/VerticalWrap.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

bool VerticalWrap::wrap(engine::Transform* strip, float height, const engine::Camera* camera) {
  if (!strip || !camera || height <= 0.0f) return false;
  float d = strip->position().y - camera->transform()->position().y;
  float step = 0.0f;
  // With height 10, the camera at 26 and the strip at 20, d is -6, so the strip goes up to 30 and
  // d becomes 4.
  if (d < -height * 0.5f) step = height;
  else if (d > height * 0.5f) step = -height;
  if (step == 0.0f) return false;
  engine::Vector3 local = strip->localPosition();
  local.y += step;
  strip->setLocalPosition(local);
  return true;
}

float VerticalWrap::spriteHeight(const engine::Transform* strip) {
  if (!strip) return 0.0f;
  engine::SpriteRenderer* renderer = strip->gameObject()->getComponent<engine::SpriteRenderer>();
  return renderer && renderer->sprite ? renderer->bounds().size().y : 0.0f;
}
