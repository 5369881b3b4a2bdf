/*
 * Steps through the pages by comparing game time with frameStartTime in update. A frameIndex of -1
 * asks for the first page: play and onEnable only set it, and the next update while started shows
 * the page.
 */
#include "ui/anim/UIAnimationSwitch.h"

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER_AS(UIAnimationSwitch::SwitchFrame, "UIAnimationSwitch.SwitchFrame") {
  r.field("sceneObject", &UIAnimationSwitch::SwitchFrame::sceneObject);
  r.field("showtime", &UIAnimationSwitch::SwitchFrame::showtime);
}

TW_REGISTER(UIAnimationSwitch) {
  r.field("frames", &UIAnimationSwitch::frames);
  r.field("repeated", &UIAnimationSwitch::repeated);
  r.field("resetOnActivation", &UIAnimationSwitch::resetOnActivation);
  r.method("switchToFrame", &UIAnimationSwitch::switchToFrame);
}

void UIAnimationSwitch::play() {
  UIAnimation::play();
  // A one-shot flip-book that ran out starts over when played again.
  if (!repeated && !frames.empty() && frameIndex >= static_cast<int>(frames.size()) - 1) frameIndex = -1;
}

void UIAnimationSwitch::onEnable() {
  shiftPhase();
  if (resetOnActivation) frameIndex = -1;
}

void UIAnimationSwitch::update() {
  if (!started || frames.empty()) return;
  // Also catches an index left too high when frames has become shorter.
  if (frameIndex < 0 || frameIndex >= static_cast<int>(frames.size())) {
    switchToFrame(0);
    return;
  }
  if (now() <= frameStartTime + frames[static_cast<size_t>(frameIndex)].showtime) return;
  int next = frameIndex + 1;
  if (next >= static_cast<int>(frames.size())) {
    if (!repeated) {
      // The last object stays active and frameIndex stays on it, which is how play knows that the
      // run is over.
      started = false;
      return;
    }
    next = 0;
  }
  switchToFrame(next);
}

// An index outside the list hides every page object; while playing, the next update then goes to
// the first page. Pages whose object is gone are skipped but still take their showtime.
void UIAnimationSwitch::switchToFrame(int i) {
  for (size_t k = 0; k < frames.size(); ++k)
    if (GameObject* o = frames[k].sceneObject.get()) o->setActive(static_cast<int>(k) == i);
  frameStartTime = now();
  frameIndex = i;
}
