#pragma once
// The triangles of a band through points in the x-y plane (lines and trails): mitred
// corners, width and colour by the fraction of the length, u along the length, v across.
#include <functional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderQueue.h"

namespace engine {

struct LineBand {
  // Appends to out's vertices, indices and z; nothing for fewer than two distinct points.
  static void build(const std::vector<Vector3>& points, bool loop, const std::function<float(float)>& widthAt,
                    const std::function<Color(float)>& colorAt, DrawCommand& out);
};

}  // namespace engine
