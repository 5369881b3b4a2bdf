#pragma once
// A number label that counts up or down to a new value in small steps, so a change of coins
// or score reads as a change. The count keeps the shown value: a new count starts from what
// is shown at that moment.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/core/CachedBehaviour.h"
#include "framework/core/NumberFormatter.h"

class CountingText : public CachedBehaviour {
  TW_CLASS(CountingText, CachedBehaviour)
public:
  // The label written; its own object's text when not set.
  engine::Ref<engine::Text> text;
  // Play the object's animation when a count starts / at every step / at the last step.
  bool triggerAnimationOnStart = false;
  bool triggerAnimationOnStep = false;
  bool triggerAnimationOnReady = false;
  // Sound of each step (with triggerAnimationOnStep).
  std::string stepSoundFx;
  // Seconds of a count when the caller gives -1, and seconds between two steps.
  float animationDefaultTime = 1;
  float animationDefaultStepTime = 0.14f;
  // Every count starts from 0.
  bool alwaysStartCountFromZero = false;
  // Count state: the shown value, where it goes, by how much a step moves, steps done, steps in all.
  float value = 0;
  float targetValue = 0;
  float valueStep = 0;
  float currentStepNum = 0;
  float stepAmount = 0;
  // Formats the final value when useFormatter is set; otherwise the value shows as a whole number.
  NumberFormatter formatter;
  bool useFormatter = false;

  void awake() override;
  // Counts to the value in that many seconds (-1: animationDefaultTime).
  void set(float to, float inTime = -1);
  // Shows the value at once as the final value.
  void setImmediately(float to);
  // One step of a running count.
  void step();
  // The text of a shown value; `last` for the final one.
  virtual std::string getFullText(float shown, bool last);

  // Whether a count is under way.
  bool counting() const { return isInvoking("step"); }
};
