#pragma once
// A band through a list of points, in the x-y plane of its space: the width goes from
// startWidth to endWidth and the colour from startColor to endColor along the length; the
// texture (the material's) stretches once over it. Corners are mitred (limited to twice the
// width).
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
  TW_CLASS(LineRenderer, Renderer)
public:
  std::vector<Vector3> positions;       // the points
  float startWidth = 1.0f;              // width at the first point, world units
  float endWidth = 1.0f;                // width at the last point
  float widthMultiplier = 1.0f;         // scales both widths
  Color startColor = Color::white();    // colour at the first point
  Color endColor = Color::white();      // colour at the last point
  bool useWorldSpace = true;            // points are world positions (else local to the object)
  bool loop = false;                    // joins the last point back to the first

  int positionCount() const { return int(positions.size()); }
  void setPositionCount(int n);
  void setPosition(int index, Vector3 p);
  Vector3 getPosition(int index) const;
  void setPositions(std::vector<Vector3> points) { positions = std::move(points); }

  Bounds bounds() const override;
  void submit(RenderQueue& queue) override;
};

}  // namespace engine
