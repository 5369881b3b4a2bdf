/*
 * Gives a snapper the point to centre an item by, and passes scrolling events up from the item's
 * object as named messages. A tap goes the other way, through centerOnThis to the snapper.
 */
#include "ui/ScrollSnapTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "framework/core/UiRectExtension.h"
#include "ui/ScrollSnapper.h"

TW_REGISTER(ScrollSnapTarget) {
  r.field("centerTo", &ScrollSnapTarget::centerTo);
  r.field("scrollSnap", &ScrollSnapTarget::scrollSnap).notScene();
  r.field("rect", &ScrollSnapTarget::rect);
  r.method("centerOnThis", &ScrollSnapTarget::centerOnThis);
}

void ScrollSnapTarget::init() {
  // When either is unset, rect is fetched again, but a centerTo already chosen is kept.
  if (rect && centerTo) return;
  rect = gameObject()->getComponent<engine::RectTransform>();
  if (!centerTo) centerTo = rect;
}

engine::Vector3 ScrollSnapTarget::getCenterWorldPosition() {
  // Repeated here so the answer does not depend on awake having run.
  init();
  if (engine::RectTransform* c = centerTo.get()) return UiRectExtension::getWorldCenter(c);
  return transform()->position();
}

void ScrollSnapTarget::centerOnThis() {
  ScrollSnapper* snapper = scrollSnap.get();
  // Without a snapper the call does nothing.
  if (!snapper) return;
  // Centring comes first, so that the selection stored next is this item.
  snapper->CenterTargetOnRect(this);
  snapper->rememberCurrentSelection();
}

// Receivers are found by these strings, so a renamed message must change in its listeners too.
void ScrollSnapTarget::startingToCenterOnThis() { gameObject()->sendMessageUpwards("OnScrollSnapStartingToEnter"); }
void ScrollSnapTarget::centeredOnThis() { gameObject()->sendMessageUpwards("OnScrollSnapEnter"); }
void ScrollSnapTarget::centeredOutFromThis() { gameObject()->sendMessageUpwards("OnScrollSnapExit"); }
void ScrollSnapTarget::startedScrolling() { gameObject()->sendMessageUpwards("OnScrollStart"); }
void ScrollSnapTarget::stoppedScrolling() { gameObject()->sendMessageUpwards("OnScrollEnd"); }
