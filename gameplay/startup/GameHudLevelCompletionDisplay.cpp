/*
 * Clamps one fraction and hands the same result to the slider, the pointer and the text, so the
 * three agree.
 */
#include "gameplay/startup/GameHudLevelCompletionDisplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(GameHudLevelCompletionDisplay) {
  r.field("slider", &GameHudLevelCompletionDisplay::slider);
  r.field("percentageText", &GameHudLevelCompletionDisplay::percentageText);
  r.field("pointer", &GameHudLevelCompletionDisplay::pointer);
  r.field("pointerStart", &GameHudLevelCompletionDisplay::pointerStart);
  r.field("pointerEnd", &GameHudLevelCompletionDisplay::pointerEnd);
  r.method("setPercentage", &GameHudLevelCompletionDisplay::setPercentage);
}

void GameHudLevelCompletionDisplay::setPercentage(float fraction) {
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  if (Slider* s = slider.get()) s->setValue(f);
  if (Transform* p = pointer.get()) {
    Transform* a = pointerStart.get();
    Transform* b = pointerEnd.get();
    // Without both marks the pointer stays where it is. The marks are read at each call: from x
    // 100 to x 300, a fraction of 0.25 gives x 150.
    if (a && b) {
      const Vector3 from = a->position();
      const Vector3 to = b->position();
      p->setPosition(from + (to - from) * f);
    }
  }
  // Rounded down, so that 100% appears only at the full fraction: 0.996 shows 99%.
  if (Text* t = percentageText.get()) t->setText(std::to_string(int(std::floor(f * 100.0f))) + "%");
}
