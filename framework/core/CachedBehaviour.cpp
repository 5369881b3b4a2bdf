/*
 * Fetches the component references in one pass, overwriting the earlier ones, so a component that
 * is gone reads as empty after a refresh.
 */
#include "framework/core/CachedBehaviour.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

void CachedBehaviour::refreshComponentCache() {
  rigidbody = getComponent<Rigidbody>();
  rigidbody2D = getComponent<Rigidbody2D>();
  cachedTransform = transform();
  rectTransform = getComponent<RectTransform>();
  animation = getComponent<Animation>();
}

// Covers a rectangle added after awake: while the reference is empty, each call searches again
// until one is found.
RectTransform* CachedBehaviour::getUiRect() {
  if (RectTransform* r = rectTransform.get()) return r;
  rectTransform = getComponent<RectTransform>();
  return rectTransform.get();
}

TW_REGISTER(CachedBehaviour) { r.method("refreshComponentCache", &CachedBehaviour::refreshComponentCache); }
