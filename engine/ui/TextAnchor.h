#pragma once
// Where content sits inside a box: nine anchors, rows from the top.
#include "engine/math/Vector2.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

// The anchor as fractions of the box: x 0 left .. 1 right, y 0 bottom .. 1 top.
inline Vector2 textAnchorFraction(TextAnchor a) {
  int i = int(a);
  return {float(i % 3) * 0.5f, 1.0f - float(i / 3) * 0.5f};
}

}  // namespace engine
