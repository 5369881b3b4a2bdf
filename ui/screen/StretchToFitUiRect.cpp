/*
 * Copies a target rectangle's size by moving the object under the target for a moment, setting the
 * size there and putting the object back in its old place.
 */
#include "ui/screen/StretchToFitUiRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Canvas.h"

using namespace engine;

TW_REGISTER(StretchToFitUiRect) {
  r.field("fitTo", &StretchToFitUiRect::fitTo);
  r.field("onStart", &StretchToFitUiRect::onStart);
  // The member carries an underscore because the method onEnable takes the plain name.
  r.field("onEnable", &StretchToFitUiRect::onEnable_);
  r.field("fitToCanvas", &StretchToFitUiRect::fitToCanvas);
  r.field("fitTop", &StretchToFitUiRect::fitTop);
  r.field("fitBottom", &StretchToFitUiRect::fitBottom);
  r.field("fitLeft", &StretchToFitUiRect::fitLeft);
  r.field("fitRight", &StretchToFitUiRect::fitRight);
  r.method("fit", &StretchToFitUiRect::fit);
}

void StretchToFitUiRect::start() {
  if (onStart) fit();
}

void StretchToFitUiRect::onEnable() {
  if (onEnable_) fit();
}

void StretchToFitUiRect::fit() {
  // The canvas found is stored in fitTo, so later fits reuse it without another search.
  if (fitToCanvas && !fitTo)
    if (Canvas* c = Canvas::findFor(gameObject())) fitTo = Ref<RectTransform>(RectTransform::of(c->gameObject()));
  RectTransform* target = fitTo.get();
  RectTransform* own = RectTransform::of(gameObject());
  if (!target || !own) return;
  Transform* oldParent = transform()->parent();
  // Read before the move, because changing parents loses the place among the siblings; it is put
  // back last, once the old parent is in force again.
  const int sibling = transform()->getSiblingIndex();
  transform()->setParent(target->transform(), true);
  // Either flag of a pair takes the full height: fitTop alone with a target 300 high gives 300,
  // the same as both flags.
  if (fitTop || fitBottom) own->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, target->rect().height);
  if (fitLeft || fitRight) own->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, target->rect().width);
  transform()->setParent(oldParent, true);
  transform()->setSiblingIndex(sibling);
}
