/*
 * Centres one item of a scroll list by sliding the content rectangle. Drag ends, index scrolls,
 * moves by world x and nearest-item searches lead to CenterTargetOnRect, which records the target
 * and resets the progress; a scroll by name gets there through the initial selection in update.
 * update then moves the content frame by frame and raises centeredTo on arrival.
 * currentPositionIndex, startingIndex and the stored preference are all places in targets, so the
 * list must be collected before an index means anything.
 */
#include "ui/ScrollSnapper.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundFXManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "framework/core/MathExt.h"
#include "framework/core/SceneObjectExtension.h"
#include "framework/core/UiRectExtension.h"
#include "ui/ScrollSnapTarget.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

TW_REGISTER(ScrollSnapper) {
  r.field("snapSpeed", &ScrollSnapper::snapSpeed);
  r.field("contentsMayChange", &ScrollSnapper::contentsMayChange);
  r.field("rememberSelection", &ScrollSnapper::rememberSelection);
  r.field("scrollDirectionMultiply", &ScrollSnapper::scrollDirectionMultiply);
  r.field("scrollTimeMultiply", &ScrollSnapper::scrollTimeMultiply);
  r.field("maxAlphaLength", &ScrollSnapper::maxAlphaLength);
  r.field("amountOfVisibleItemsAroundSelected", &ScrollSnapper::amountOfVisibleItemsAroundSelected);
  r.field("maxSnapDistance", &ScrollSnapper::maxSnapDistance);
  r.field("inertiaWhenNotSnapped", &ScrollSnapper::inertiaWhenNotSnapped);
  r.field("startingIndex", &ScrollSnapper::startingIndex);
  r.field("scrollIndexBiasTop", &ScrollSnapper::scrollIndexBiasTop);
  r.field("scrollIndexBiasBottom", &ScrollSnapper::scrollIndexBiasBottom);
  r.field("scrollStartSoundFXId", &ScrollSnapper::scrollStartSoundFXId);
  r.field("scrollStopSoundFXId", &ScrollSnapper::scrollStopSoundFXId);
  r.field("scrollMoveSoundFXId", &ScrollSnapper::scrollMoveSoundFXId);
  r.field("startedScrolling", &ScrollSnapper::startedScrolling);
  r.field("startingToCenterTo", &ScrollSnapper::startingToCenterTo);
  r.field("centeredTo", &ScrollSnapper::centeredTo);
  r.field("currentPositionIndex", &ScrollSnapper::currentPositionIndex).notScene();
  // Buttons pass a step count; the by-name scrollTo is called by screens in code.
  r.method("scrollTo", static_cast<void (ScrollSnapper::*)(int)>(&ScrollSnapper::scrollTo));
  r.method("scrollToLeft", &ScrollSnapper::scrollToLeft);
  r.method("scrollToRight", &ScrollSnapper::scrollToRight);
  r.method("scrollToLeftBasedOnXCoord", &ScrollSnapper::scrollToLeftBasedOnXCoord);
  r.method("scrollToRightBasedOnXCoord", &ScrollSnapper::scrollToRightBasedOnXCoord);
  r.method("scrollToLeftestBasedOnXCoord", &ScrollSnapper::scrollToLeftestBasedOnXCoord);
  r.method("scrollToRightestBasedOnXCoord", &ScrollSnapper::scrollToRightestBasedOnXCoord);
  r.method("scrollToClosestTarget", &ScrollSnapper::scrollToClosestTarget);
  r.method("scrollToClosestTargetDelayed", &ScrollSnapper::scrollToClosestTargetDelayed);
  r.method("rememberCurrentSelection", &ScrollSnapper::rememberCurrentSelection);
  r.method("refreshTargets", &ScrollSnapper::refreshTargets);
}

void ScrollSnapper::awake() {
  scrollRect = gameObject()->getComponent<engine::ScrollRect>();
  if (engine::ScrollRect* s = scrollRect.get()) {
    contentUiRect = s->content;
    // With inertia on, the scroll view would go on moving the content while the easing also sets
    // its position. A drag turns it on, and a drag end that snaps turns it off again.
    s->inertia = false;
  }
  // A snapper at the top of a scene has no parent; its own name keeps its key apart.
  GameObject* parent = gameObject()->parent();
  rememberSelectionKey = (parent ? parent->name() : gameObject()->name()) + "_selection";
}

void ScrollSnapper::onEnable() {
  refreshTargets(true);
  // refreshTargets returns early without a content rectangle, so the flag is cleared here as well;
  // update still waits for _collected before it selects.
  initialSelectionDone = false;
}

void ScrollSnapper::refreshTargets(bool runInitialSelection) {
  engine::RectTransform* content = contentUiRect.get();
  if (!content) return;
  targets.clear();
  for (ScrollSnapTarget* t : content->gameObject()->getComponentsInChildren<ScrollSnapTarget>()) {
    t->scrollSnap = this;
    targets.emplace_back(t);
  }
  _collected = true;
  initialSelectionDone = !runInitialSelection;
  // Without a new selection the old index may no longer fit the list, so a nearest-item search a
  // few frames later sets it anew.
  if (!runInitialSelection) scrollToClosestTargetOnNextFrame = 2;
}

void ScrollSnapper::update() {
  if (!initialSelectionDone && _collected) {
    int index = startingIndex;
    if (rememberSelection) {
      // The stored index wins over startingIndex, which only serves when nothing is stored.
      index = engine::Prefs::getInt(rememberSelectionKey, startingIndex);
      startingIndex = index;
    }
    scrollTo(index);
    // Set only after scrollTo: with contentsMayChange that call runs refreshTargets(true), which
    // clears the flag, and setting it earlier would repeat the selection every frame.
    initialSelectionDone = true;
  }

  // The item went away during the move: the content stops where it is and centeredTo is not
  // raised.
  if (movingToPosition && !target) {
    movingToPosition = false;
  } else if (movingToPosition && (engine::Time::deltaTime() > 0 || snapSpeed <= 0)) {
    // Each frame covers the fraction progress of the way that is left, so a frame without
    // game time must not move at all, or the easing would go on while the game stands still.
    ScrollSnapTarget* t = target.get();
    // Start and goal are taken anew from the present layout, so the easing follows items that
    // shift while it runs. At snapSpeed 10 and frames of 0.02 s the progress goes 0, 0.22, 0.396,
    // which leaves 78% and then about 47% of the way. The 1.1 keeps the step above zero near the
    // end; with 1.0 it would shrink towards nothing and the progress might not reach 1.
    setTargetPosition(t);
    // A speed of 0 or less would never arrive: it centres at once instead.
    if (snapSpeed > 0)
      currentProgress =
          std::min(currentProgress + engine::Time::deltaTime() * snapSpeed * (1.1f - currentProgress), 1.0f);
    else
      currentProgress = 1;
    if (engine::RectTransform* content = contentUiRect.get())
      content->setAnchoredPosition(startingPosition + (targetPosition - startingPosition) * currentProgress);
    if (currentProgress >= 1) {
      t->centeredOnThis();
      movingToPosition = false;
      // A message handler may have destroyed the item.
      if (ScrollSnapTarget* live = target.get()) centeredTo.invoke(live->gameObject());
      playSound(scrollStopSoundFXId);
    }
  }

  // During a drag the window follows the item nearest to the view's centre instead of the selected
  // one, and is refreshed on every fifth frame.
  if (dragging && amountOfVisibleItemsAroundSelected >= 0 && engine::Time::frameCount() % 5 == 0) {
    float dist = 0;
    ScrollSnapTarget* nearest = findClosestTarget(getWorldScrollRectCenter(), dist);
    if (nearest) applyVisibilityWindow(indexOf(nearest));
    else showAllContents();
  }

  // A countdown of 2 drops to 1 and 0 on two frames, and the third frame snaps. It pauses only
  // while a centring is under way during a drag.
  if (!(movingToPosition && dragging) && scrollToClosestTargetOnNextFrame >= 0) {
    if (scrollToClosestTargetOnNextFrame > 0) {
      --scrollToClosestTargetOnNextFrame;
    } else {
      scrollToClosestTarget();
      scrollToClosestTargetOnNextFrame = -1;
    }
  }
}

void ScrollSnapper::setTargetPosition(ScrollSnapTarget* t) {
  engine::RectTransform* content = contentUiRect.get();
  if (!content || !t) return;
  // The content must travel by the vector from the item to the view's centre: an item 120 units to
  // the right gives -120, which shifts the content left.
  Vector3 offset = getWorldScrollRectCenter() - t->getCenterWorldPosition();
  // The anchored position lives in the parent's frame, so the world offset goes there,
  // scale included: on a scaled canvas a world unit is not a canvas unit.
  engine::Transform* frame = content->transform()->parent();
  if (!frame) frame = content->transform();
  Vector3 local = frame->inverseTransformVector(offset);
  // A zero-sized parent has no inverse; the content then stays where it is.
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) local = Vector3::zero();
  // Only along the axes the scroll view moves, so a horizontal list never drifts vertically.
  engine::ScrollRect* s = scrollRect.get();
  if (s && !s->horizontal) local.x = 0;
  if (s && !s->vertical) local.y = 0;
  startingPosition = content->anchoredPosition();
  targetPosition = startingPosition + Vector2(local.x, local.y);
}

Vector3 ScrollSnapper::getWorldScrollRectCenter() {
  if (engine::ScrollRect* s = scrollRect.get()) contentUiRect = s->content;
  // An object without a rectangle uses its own position as the centre.
  if (engine::RectTransform* own = gameObject()->getComponent<engine::RectTransform>())
    return UiRectExtension::getWorldCenter(own);
  return transform()->position();
}

Vector3 ScrollSnapper::contentWorldPosition() const {
  engine::RectTransform* content = contentUiRect.get();
  return content ? content->transform()->position() : Vector3::zero();
}

void ScrollSnapper::onBeginDrag(engine::PointerEventData&) {
  dragging = true;
  // Stops a centring under way, or update would pull the content against the finger. target keeps
  // its item, so the next choice can still tell that item it is no longer centred.
  movingToPosition = false;
  scrollStartPosition = contentWorldPosition();
  // Real time, so the measured length of the drag stays right when game time is slowed or stopped.
  scrollStartTime = engine::Time::realtimeSinceStartup();
  for (auto& t : targets)
    if (t) t->startedScrolling();
  startedScrolling.invoke();
  if (engine::ScrollRect* s = scrollRect.get()) s->inertia = true;
  playSound(scrollStartSoundFXId);
}

void ScrollSnapper::onEndDrag(engine::PointerEventData&) {
  // Has to come before the search, because the index stored below is a place in the list collected
  // here.
  if (contentsMayChange) refreshTargets(true);
  if (!targets.empty()) {
    const float held = float(engine::Time::realtimeSinceStartup() - scrollStartTime);
    // Only drags shorter than half a second count as quick: held for 0.1 s gives 0.4, held for 0.5
    // s or longer gives 0. With scrollTimeMultiply 2 and scrollDirectionMultiply 1 the factor
    // below is then 2 * 0.4 * 2 + 1 - 1 = 1.6. With the default multipliers 0 and 1 it is 0, so
    // the item nearest to the view's centre wins without any projection.
    const float quickness = MathExt::Between(0.5f - held, 0, 0.5f);
    Vector3 flick = (contentWorldPosition() - scrollStartPosition) *
                    (2 * quickness * scrollTimeMultiply + scrollDirectionMultiply - 1);
    const float length = flick.magnitude();
    // Shortens the flick without turning it: a length of 8 under a limit of 2 is scaled by 0.25.
    if (maxAlphaLength > 0 && length > maxAlphaLength) flick = flick * (maxAlphaLength / length);
    // The point moves against the flick, because an item that would reach the centre after the
    // content travels on by the flick now lies that far on the other side.
    const Vector3 projected = getWorldScrollRectCenter() - flick * scrollDirectionMultiply;
    float dist = 0;
    ScrollSnapTarget* nearest = findClosestTarget(projected, dist);
    engine::ScrollRect* s = scrollRect.get();
    // Beyond the limit this drag end picks no item and stores no index; it only decides the scroll
    // view's inertia.
    if (maxSnapDistance > 0 && dist > maxSnapDistance) {
      if (s) s->inertia = inertiaWhenNotSnapped;
    } else if (nearest) {
      if (s) s->inertia = false;
      CenterTargetOnRect(nearest);
      // Stores currentPositionIndex, which the call above has just updated, so the two cannot
      // change places.
      rememberCurrentSelection();
    }
  }
  for (auto& t : targets)
    if (t) t->stoppedScrolling();
  dragging = false;
  playSound(scrollMoveSoundFXId);
}

ScrollSnapTarget* ScrollSnapper::findClosestTarget(Vector3 worldCenter, float& dist) {
  dist = 0;
  const int n = countTargets();
  if (n == 0) return nullptr;
  const int top = std::max(scrollIndexBiasTop, 0);
  // The first candidate is taken without regard to the bottom bias, so biases that cover the whole
  // list still yield an item: with 3 items, top 1 and bottom 2, the loop runs from 1 to below 1,
  // not at all, and item 1 is returned. A top bias of the list's length or more starts from item
  // 0.
  ScrollSnapTarget* best = targets[size_t(top < n ? top : 0)].get();
  if (!best) return nullptr;
  float bestDist = Vector3::distance(worldCenter, best->getCenterWorldPosition());
  const int end = n - std::max(scrollIndexBiasBottom, 0);
  for (int i = top; i < end; ++i) {
    ScrollSnapTarget* t = targets[size_t(i)].get();
    if (!t) continue;
    const float d = Vector3::distance(worldCenter, t->getCenterWorldPosition());
    // On equal distances the earlier candidate stays.
    if (d < bestDist) {
      bestDist = d;
      best = t;
    }
  }
  dist = bestDist;
  return best;
}

void ScrollSnapper::CenterTargetOnRect(ScrollSnapTarget* t) {
  if (!t || !t->gameObject()) return;
  // Runs also when the same item is chosen again: it is told that it left before it is told that
  // centring on it begins.
  if (ScrollSnapTarget* previous = target.get()) previous->centeredOutFromThis();
  currentProgress = 0;
  target = t;
  movingToPosition = true;
  // startingIndex follows the choice so that a later enable begins at this item when
  // rememberSelection is off.
  currentPositionIndex = startingIndex = indexOf(t);
  applyVisibilityWindow(currentPositionIndex);
  t->startingToCenterOnThis();
  // Read through target and not t, since the message above may have destroyed the item or led to
  // another choice.
  if (ScrollSnapTarget* live = target.get()) startingToCenterTo.invoke(live->gameObject());
}

int ScrollSnapper::indexOf(const ScrollSnapTarget* t) const {
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i].get() == t) return int(i);
  return -1;
}

void ScrollSnapper::applyVisibilityWindow(int index) {
  const int around = amountOfVisibleItemsAroundSelected;
  if (around < 0) return;
  for (int i = 0; i < countTargets(); ++i) {
    ScrollSnapTarget* t = targets[size_t(i)].get();
    if (!t) continue;
    // The window does not wrap round the ends: index 4 with 1 around covers items 3 to 5, but
    // index 0 covers only 0 and 1, not the last item.
    SceneObjectExtension::SetActiveChildren(t->gameObject(), index - around <= i && i <= index + around);
  }
}

void ScrollSnapper::showAllContents() {
  for (auto& t : targets)
    if (t) SceneObjectExtension::SetActiveChildren(t->gameObject(), true);
}

// In a list of 5, step 5 becomes 0 and step -1 becomes 4. Steps further out are first limited to
// -4 and 8, so step 20 ends at 8 - 5 = 3.
void ScrollSnapper::scrollTo(int step) {
  startedScrolling.invoke();
  const int n = countTargets();
  // Up to one list length past either end, so the wrap below lands inside the list.
  int index = n > 0 ? int(MathExt::Between(float(step), float(1 - n), float(2 * n - 2))) : step;
  if (contentsMayChange) refreshTargets(true);
  const int count = countTargets();
  // Without items there is nothing to select: a stored index would point nowhere.
  if (count == 0) return;
  // One correction is enough while the list keeps its length. If collecting it again shortened it
  // from 5 items to 2, index 4 becomes 2, still outside, which is why the access below bounds it
  // once more.
  if (index < 0) index += count;
  else if (index >= count) index -= count;
  // Written even with rememberSelection off; that flag only governs whether update reads the value
  // back.
  engine::Prefs::setInt(rememberSelectionKey, index);
  CenterTargetOnRect(targets[size_t(MathExt::BetweenIntForArray(index, 0, count))].get());
}

// Moves nothing itself but queues the initial selection in update. Both startingIndex and the
// preference are written because update prefers the stored one when rememberSelection is on. An
// unknown name changes nothing.
void ScrollSnapper::scrollTo(std::string_view objName) {
  for (int i = 0; i < countTargets(); ++i) {
    ScrollSnapTarget* t = targets[size_t(i)].get();
    if (!t || t->gameObject()->name() != objName) continue;
    startingIndex = i;
    engine::Prefs::setInt(rememberSelectionKey, i);
    initialSelectionDone = false;
    return;
  }
}

void ScrollSnapper::scrollToLeft(int steps) {
  const int n = countTargets();
  if (n == 0) return;
  // At most n - 1 steps, so the single wrap in scrollTo suffices: in a list of 4 at item 1, ten
  // steps become 3, and 1 - 3 = -2 wraps to item 2.
  scrollTo(currentPositionIndex - std::min(steps, n - 1));
}

void ScrollSnapper::scrollToRight(int steps) {
  const int n = countTargets();
  if (n == 0) return;
  scrollTo(currentPositionIndex + std::min(steps, n - 1));
}

float ScrollSnapper::currentX() {
  // Before anything was centred, the view's centre stands in for the current item.
  if (ScrollSnapTarget* t = target.get()) return t->transform()->position().x;
  return getWorldScrollRectCenter().x;
}

// Compares world positions, so the order of the list plays no part until a chosen index goes to
// scrollTo. With items at x 0, 100 and 200 and the current one at 200, a move right finds nothing
// and calls itself for the leftmost item, at 0. That second call has extreme set and cannot call
// again, so an empty list ends there too.
void ScrollSnapper::scrollToByX(bool left, bool extreme) {
  const float from = currentX();
  int chosen = -1;
  float best = 0;
  for (int i = 0; i < countTargets(); ++i) {
    ScrollSnapTarget* t = targets[size_t(i)].get();
    if (!t) continue;
    const float x = t->transform()->position().x;
    float score;  // smaller is better
    if (extreme) {
      score = left ? x : -x;
    } else {
      // Items at exactly the current x are skipped, the current item among them, so a move does
      // not choose the item it starts from.
      if (left ? x >= from : x <= from) continue;
      score = std::abs(x - from);
    }
    if (chosen < 0 || score < best) {
      chosen = i;
      best = score;
    }
  }
  if (chosen >= 0) scrollTo(chosen);
  else if (!extreme) scrollToByX(!left, true);  // past the end: wrap to the far side
}

void ScrollSnapper::scrollToLeftBasedOnXCoord() { scrollToByX(true, false); }
void ScrollSnapper::scrollToRightBasedOnXCoord() { scrollToByX(false, false); }
void ScrollSnapper::scrollToLeftestBasedOnXCoord() { scrollToByX(true, true); }
void ScrollSnapper::scrollToRightestBasedOnXCoord() { scrollToByX(false, true); }

ScrollSnapTarget* ScrollSnapper::scrollToClosestTarget() {
  float dist = 0;
  ScrollSnapTarget* nearest = findClosestTarget(getWorldScrollRectCenter(), dist);
  if (nearest) CenterTargetOnRect(nearest);
  return nearest;
}

void ScrollSnapper::rememberCurrentSelection() { engine::Prefs::setInt(rememberSelectionKey, currentPositionIndex); }

void ScrollSnapper::playSound(const std::string& id) const {
  if (!id.empty() && SoundFXManager::hasInstance()) SoundFXManager::i()->play(id);
}
