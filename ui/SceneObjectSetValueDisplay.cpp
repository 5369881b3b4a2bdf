/*
 * Lights a row of objects from the first onward, by a count or by a share of a range. Both setters
 * switch each object on or off, so calls need no clearing between them.
 */
#include "ui/SceneObjectSetValueDisplay.h"

#include <algorithm>

#include "engine/reflect/Registry.h"

TW_REGISTER(SceneObjectSetValueDisplay) {
  r.field("objects", &SceneObjectSetValueDisplay::objects);
  r.field("minValue", &SceneObjectSetValueDisplay::minValue);
  r.field("maxValue", &SceneObjectSetValueDisplay::maxValue);
  r.method("setToAbs", &SceneObjectSetValueDisplay::setToAbs);
  r.method("setTo", &SceneObjectSetValueDisplay::setTo);
}

void SceneObjectSetValueDisplay::awake() {
  // A row set in the scene wins over the children.
  if (!objects.empty()) return;
  engine::GameObject* self = gameObject();
  for (size_t i = 0; i < self->childCount(); ++i) objects.emplace_back(self->child(i));
}

void SceneObjectSetValueDisplay::setToAbs(int n) {
  // With five objects, 2 lights the first two, 0 or less none, and 9 all.
  for (size_t i = 0; i < objects.size(); ++i)
    if (engine::GameObject* o = objects[i].get()) o->setActive(n >= int(i) + 1);
}

void SceneObjectSetValueDisplay::setTo(float v) {
  // An empty range has no share: a value at or above it lights all, one below it the first.
  float range = maxValue - minValue;
  float f = range != 0 ? std::clamp((v - minValue) / range, 0.0f, 1.0f) : (v >= maxValue ? 1.0f : 0.0f);
  size_t count = objects.size();
  // With four objects the thresholds are 0, 0.25, 0.5 and 0.75, so a share of 0.5 lights three,
  // and the first is lit even at 0.
  for (size_t i = 0; i < count; ++i)
    if (engine::GameObject* o = objects[i].get()) o->setActive(f >= float(i) / float(count));
}
