#pragma once
// A band behind a moving object: each frame (late update) the object's position is added
// when it has moved at least minVertexDistance, and points older than `time` seconds of
// game time go. The width and colour run from start (at the object) to end (the oldest point).
#include <optional>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
  TW_CLASS(TrailRenderer, Renderer)
public:
  float time = 5.0f;                  // seconds a point lasts
  float startWidth = 1.0f;            // width at the object
  float endWidth = 0.0f;              // width at the oldest point
  float widthMultiplier = 1.0f;       // scales both widths
  Color startColor = Color::white();  // colour at the object
  Color endColor = Color::white().withAlpha(0.0f);  // colour at the oldest point
  float minVertexDistance = 0.1f;     // movement before a new point is added
  bool emitting = true;               // adds points while the object moves
  bool autodestruct = false;          // destroys the object when the trail has gone and it stopped emitting

  // Forgets every point.
  void clear();
  int positionCount() const { return int(_points.size()); }
  Vector3 getPosition(int index) const;

  void lateUpdate() override;
  void onEnable() override;
  Bounds bounds() const override;
  void submit(RenderQueue& queue) override;

private:
  struct Point {
    Vector3 position;
    double time;
  };
  void expire();
  std::vector<Point> _points;
  std::optional<Vector3> _lastAdded;  // where the newest point went, expired or not
  bool _hadPoints = false;
};

}  // namespace engine
