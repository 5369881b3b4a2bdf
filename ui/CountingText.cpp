/*
 * Moves a number label to a new value through a repeating invoke of step. A call to set works out
 * the step count and step size, takes the first step itself and leaves the rest to the timer,
 * which the last step cancels. The count's state lives in the fields, so a new set or
 * setImmediately cancels the old timer before changing them.
 */
#include "ui/CountingText.h"

#include <cmath>

#include "audio/SoundFXManager.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(CountingText) {
  r.field("text", &CountingText::text);
  r.field("triggerAnimationOnStart", &CountingText::triggerAnimationOnStart);
  r.field("triggerAnimationOnStep", &CountingText::triggerAnimationOnStep);
  r.field("triggerAnimationOnReady", &CountingText::triggerAnimationOnReady);
  r.field("stepSoundFx", &CountingText::stepSoundFx);
  r.field("animationDefaultTime", &CountingText::animationDefaultTime);
  r.field("animationDefaultStepTime", &CountingText::animationDefaultStepTime);
  r.field("alwaysStartCountFromZero", &CountingText::alwaysStartCountFromZero);
  r.field("formatter", &CountingText::formatter);
  r.field("useFormatter", &CountingText::useFormatter);
  r.method("step", &CountingText::step);
}

void CountingText::awake() {
  CachedBehaviour::awake();
  if (!text) text = engine::Ref<engine::Text>(gameObject()->getComponent<engine::Text>());
}

void CountingText::set(float to, float inTime) {
  if (alwaysStartCountFromZero) value = 0;
  float start = value;
  // Nothing to count: the value is shown in its final form, and no animation or sound plays.
  if (to == start) {
    setImmediately(to);
    return;
  }
  cancelInvoke("step");
  if (inTime == -1) inTime = animationDefaultTime;
  float d = std::fabs(start - to);
  // Without a step time or a time to count in, the count is one step; a difference below 1
  // (0 to 0.5) has no whole part: it too takes one step rather than none, which would divide
  // by zero below.
  float steps = 1;
  if (animationDefaultStepTime > 0 && inTime > 0) {
    float byTime = inTime / animationDefaultStepTime;
    // At most one step per whole unit. With a step time of 0.14 and 1 second, byTime is about
    // 7.14: going from 0 to 3 takes 3 steps of 1, while 0 to 100 moves by about 14 a step and ends
    // on the 8th.
    steps = d < byTime ? std::floor(d) : byTime;
    if (!(steps >= 1)) steps = 1;
  }
  stepAmount = steps;
  targetValue = to;
  valueStep = (to - start) / steps;
  currentStepNum = 0;
  step();
  // The first step has already run, so the timer starts one step time later.
  if (steps > 1 && !(currentStepNum >= stepAmount)) invokeRepeating("step", animationDefaultStepTime, animationDefaultStepTime);
  if (triggerAnimationOnStart)
    if (engine::Animation* a = animation.get()) a->play();
}

void CountingText::setImmediately(float to) {
  // A count still running would step past the value shown now.
  cancelInvoke("step");
  value = to;
  targetValue = to;
  if (engine::Text* t = text.get()) t->setText(getFullText(to, true));
}

void CountingText::step() {
  value += valueStep;
  currentStepNum += 1;
  bool last = currentStepNum >= stepAmount;
  if (last) {
    cancelInvoke("step");
    // Lands exactly on the target: with a fractional step count the sum would overshoot, as in 8
    // steps of 14 giving 112 for 100.
    value = targetValue;
    if (triggerAnimationOnReady)
      if (engine::Animation* a = animation.get()) a->play();
  }
  if (engine::Text* t = text.get()) t->setText(getFullText(value, last));
  if (triggerAnimationOnStep) {
    if (engine::Animation* a = animation.get()) {
      // Stopped and rewound so that an animation still playing from the previous step starts over.
      a->stop();
      a->rewind();
      a->play();
    }
    if (!stepSoundFx.empty() && SoundFXManager::hasInstance()) SoundFXManager::i()->play(stepSoundFx);
  }
}

std::string CountingText::getFullText(float shown, bool last) {
  if (useFormatter && last) return formatter.getString(shown);
  // Rounds down, so 2.7 shows as 2 and -0.5 as -1.
  return std::to_string(static_cast<long long>(std::floor(shown)));
}
