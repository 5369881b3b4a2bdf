#pragma once
// Outlines of the physics world in world units, for a debug renderer.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

struct DebugLine2D {
  Vector2 from;  // start, world units
  Vector2 to;    // end, world units
  Color color;   // by kind (static, dynamic, kinematic, sleeping, trigger, joint, contact)
};

struct DebugCircle2D {
  Vector2 center;     // world units
  float radius = 0;   // world units
  Color color;        // by kind, as for lines
};

struct DebugShapes2D {
  std::vector<DebugLine2D> lines;
  std::vector<DebugCircle2D> circles;
};

}  // namespace engine
