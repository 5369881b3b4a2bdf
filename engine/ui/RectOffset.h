#pragma once
// Padding on the four sides of a rectangle, in canvas units.
#include "engine/reflect/Class.h"

namespace engine {

struct RectOffset {
  TW_CLASS(RectOffset, void)
public:
  int left = 0;    // space on the left
  int right = 0;   // space on the right
  int top = 0;     // space at the top
  int bottom = 0;  // space at the bottom

  RectOffset() = default;
  RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
  virtual ~RectOffset() = default;
  RectOffset(const RectOffset&) = default;
  RectOffset& operator=(const RectOffset&) = default;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

}  // namespace engine
