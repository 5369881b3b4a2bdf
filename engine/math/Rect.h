#pragma once
// Axis-aligned 2D rectangle from its minimum corner (x, y) and size. Sizes are expected to be
// non-negative; a negative size holds no point.
#include "engine/math/Vector2.h"

namespace engine {

struct Rect {
  float x = 0.0f;       // left edge
  float y = 0.0f;       // bottom edge
  float width = 0.0f;   // extent along x
  float height = 0.0f;  // extent along y

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(Vector2 position, Vector2 size) : Rect(position.x, position.y, size.x, size.y) {}

  static constexpr Rect minMaxRect(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }

  constexpr void setPosition(Vector2 p) {
    x = p.x;
    y = p.y;
  }
  constexpr void setSize(Vector2 s) {
    width = s.x;
    height = s.y;
  }
  // Moves the rectangle, keeping its size.
  constexpr void setCenter(Vector2 c) { setPosition(c - size() * 0.5f); }

  // Half-open: the min edges are inside, the max edges are not, so tiled rects never share a point.
  constexpr bool contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  // Shares some area with o; rects that only touch along an edge do not overlap.
  constexpr bool overlaps(const Rect& o) const {
    return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
