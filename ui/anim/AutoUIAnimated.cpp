/*
 * Walks one subtree three ways: recordSubtree hands its elements to the shared AutoUIAnimator,
 * startTweens sets them moving, and restoreSubtree returns them to rest on disable. init runs at
 * start and at each later enable, and records before tweenStartStep parks or moves anything, so
 * the places kept are those of the layout. update counts the waiting frames and makes the delayed
 * attempt. The count is not reset on disable, so a finished wait is not repeated at later enables.
 */
#include "ui/anim/AutoUIAnimated.h"

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/UICast.h"
#include "ui/anim/AutoUIAnimationSettings.h"
#include "ui/anim/AutoUIAnimator.h"

using namespace engine;

TW_REGISTER(AutoUIAnimated) {
  r.field("recursiveDepth", &AutoUIAnimated::recursiveDepth);
  r.field("uploadFramesBeforeAnimation", &AutoUIAnimated::uploadFramesBeforeAnimation);
}

void AutoUIAnimated::start() {
  started = true;
  init();
}

void AutoUIAnimated::onEnable() {
  // The first enabling comes before start, when the layout has not settled yet.
  if (started) init();
}

void AutoUIAnimated::init() {
  // Stays false while there is no ready animator, so the next init tries again. Once true,
  // children added later are not recorded from here.
  if (!inited) inited = recordSubtree(gameObject(), 0);
  tweenStartStep();
}

bool AutoUIAnimated::recordSubtree(GameObject* object, int depth) {
  AutoUIAnimator* animator = AutoUIAnimator::i();
  if (!animator || !animator->isReady()) return false;
  if (inited) return true;
  auto* settings = classComponent<AutoUIAnimationSettings>(object);
  if (!settings || settings->animateThis) animator->createInitialStateFor(object, depth);
  // With recursiveDepth 1 the root (0) and its children (1) are recorded and the walk ends there.
  if ((settings && !settings->animateChildren) || depth >= recursiveDepth) return true;
  for (size_t i = 0; i < object->childCount(); ++i)
    if (GameObject* child = object->child(i)) recordSubtree(child, depth + 1);
  return true;
}

void AutoUIAnimated::tweenStartStep() {
  if (tweenReady) return;
  const bool running = Time::timeScale() >= TIME_SCALE_LIMIT_FOR_ANIMATION;
  if (frameNumber < uploadFramesBeforeAnimation && running) {
    Vector3 p = transform()->position();
    // Saved only when not parked yet; a repeated call would otherwise take the hidden z for the
    // one to go back to.
    if (!_parked) _parkedFromZ = transform()->localPosition().z;
    _parked = true;
    transform()->setPosition(Vector3(p.x, p.y, HIDE_Z_COORDINATE));
    return;
  }
  AutoUIAnimator* animator = AutoUIAnimator::i();
  if (inited && running && animator && animator->enabled()) {
    // Back in view whatever the root's own motion is (a root that does not slide would
    // otherwise stay parked behind the camera while shown).
    if (_parked) unpark();
    startTweens(gameObject(), 0);
    tweenReady = true;
  }
}

void AutoUIAnimated::startTweens(GameObject* object, int depth) {
  AutoUIAnimator* animator = AutoUIAnimator::i();
  if (!animator) return;
  // This walk does not read the settings: an element without a recorded state is passed over by
  // initTweenFor.
  animator->initTweenFor(object, depth);
  if (depth > recursiveDepth) return;
  for (size_t i = 0; i < object->childCount(); ++i)
    if (GameObject* child = object->child(i)) startTweens(child, depth + 1);
}

void AutoUIAnimated::update() {
  // With a wait of 2, the updates see 0, 1 and 2, and the third one makes the attempt. The count
  // then rests at 3, so this test no longer matches.
  if (frameNumber == uploadFramesBeforeAnimation) tweenStartStep();
  if (frameNumber < uploadFramesBeforeAnimation + 1) ++frameNumber;
}

void AutoUIAnimated::unpark() {
  Vector3 p = transform()->localPosition();
  // Only z goes back; x and y keep what they have now.
  transform()->setLocalPosition(Vector3(p.x, p.y, _parkedFromZ));
  _parked = false;
}

void AutoUIAnimated::onDisable() {
  Tween::cancelAll(gameObject(), true);
  if (_parked) unpark();
  AutoUIAnimator* animator = AutoUIAnimator::i();
  if (animator && animator->isReady() && inited) restoreSubtree(gameObject(), 0);
  // tweenStartStep returns at once while this is set, so clearing it lets the next enable play the
  // entry.
  tweenReady = false;
}

void AutoUIAnimated::restoreSubtree(GameObject* object, int depth) {
  // Used without a null test, since onDisable calls this only with a ready animator.
  AutoUIAnimator* animator = AutoUIAnimator::i();
  if (animator->stateOf(object)) animator->returnInitialStateFor(object, depth);
  auto* settings = classComponent<AutoUIAnimationSettings>(object);
  if ((settings && (!settings->animateThis || !settings->animateChildren)) || depth >= recursiveDepth) return;
  for (size_t i = 0; i < object->childCount(); ++i)
    if (GameObject* child = object->child(i)) restoreSubtree(child, depth + 1);
}
