/*
 * Scales a uniform value to an index, with the overloads lacking r drawing it from the global
 * generator.
 */
#include "framework/core/RandomExt.h"

#include "engine/core/Random.h"
#include "framework/core/MathExt.h"

float RandomExt::valueForArray() { return engine::Random::global().value() * 0.99999f; }

int RandomExt::randomIndexForArray(int length) { return randomIndexForArray(length, engine::Random::global().value()); }

int RandomExt::randomIndexForArray(int length, float r) {
  // The factor keeps r = 1 inside the array: length 5 gives 4, not 5.
  int i = int(r * 0.99999f * float(length));
  return MathExt::BetweenInt(i, 0, length - 1 < 0 ? 0 : length - 1);
}

int RandomExt::randomIndexForArrayButNot(int length, int value) {
  return randomIndexForArrayButNot(length, value, engine::Random::global().value());
}

int RandomExt::randomIndexForArrayButNot(int length, int value, float r) {
  if (length == 1) return 0;
  if (value < 0 || value >= length) return randomIndexForArray(length, r);
  // Picks among one fewer slots and steps over the excluded index: length 5, value 2 and r = 0.6
  // give slot 2, hence index 3.
  int i = int(r * 0.99999f * float(length - 1));
  i = MathExt::BetweenInt(i, 0, length - 2);
  return i >= value ? i + 1 : i;
}
