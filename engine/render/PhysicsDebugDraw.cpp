/*
 * Draws the physics outlines through a callback that stays in RenderHooks for the life of the
 * object. While enabled, the callback fetches the current shapes, turns lines and circles into
 * thin quads in one command, and submits it on the chosen layer. It captures this, so the
 * destructor has to remove it and the object cannot be copied.
 */
#include "engine/render/PhysicsDebugDraw.h"

#include <cmath>
#include <limits>

#include "engine/physics/DebugShapes2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderQueue.h"

namespace engine {

namespace {
// A line as a thin quad of two triangles.
void addLine(DrawCommand& cmd, Vector2 a, Vector2 b, Color color, float width) {
  Vector2 d = b - a;
  float len = d.magnitude();
  // A line without length has no perpendicular, and the division below would be by zero.
  if (len <= 0) return;
  // Perpendicular to the line and half the width long: d = (3, 4) with width 0.1 gives (-0.04,
  // 0.03).
  Vector2 n = Vector2(-d.y, d.x) * (width * 0.5f / len);
  auto base = uint32_t(cmd.vertices.size());
  for (Vector2 p : {a + n, b + n, b - n, a - n}) cmd.vertices.push_back({p, color, Vector2::zero()});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) cmd.indices.push_back(base + i);
}
}  // namespace

PhysicsDebugDraw::PhysicsDebugDraw(int layer, float lineWidth) : _layer(layer), _width(lineWidth) {
  _hook = RenderHooks::add(
      [this](RenderQueue& queue) {
        if (!_enabled) return;
        DebugShapes2D shapes = Physics2D::debugShapes();
        DrawCommand cmd;
        cmd.sortingLayer = std::numeric_limits<int>::max();  // over everything else
        cmd.order = std::numeric_limits<int>::max();
        for (auto& l : shapes.lines) addLine(cmd, l.from, l.to, l.color, _width);
        const int segments = 24;
        for (auto& c : shapes.circles) {
          for (int i = 0; i < segments; ++i) {
            // Each side spans 15 degrees, and the end angle of one is the start angle of the next,
            // which closes the ring.
            float a0 = 6.2831853f * float(i) / segments, a1 = 6.2831853f * float(i + 1) / segments;
            addLine(cmd, c.center + Vector2(std::cos(a0), std::sin(a0)) * c.radius,
                    c.center + Vector2(std::cos(a1), std::sin(a1)) * c.radius, c.color, _width);
          }
        }
        if (!cmd.vertices.empty()) queue.submitWorld(std::move(cmd), _layer);
      },
      1000);
}

PhysicsDebugDraw::~PhysicsDebugDraw() { RenderHooks::remove(_hook); }

}  // namespace engine
