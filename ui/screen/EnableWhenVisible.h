#pragma once
// Keeps a level object active only while the box spanned by its nodes overlaps the game
// camera's view (widened by extraTolerance on every side). The box is tested as a whole, so
// an object larger than the view that covers it stays visible although none of its corners
// is in view. The scene's VisibilityChecker runs the test, so an object switched off here is
// switched on again when it comes into view.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"

namespace engine {
class Camera;
}

class EnableWhenVisible : public engine::Behaviour {
  TW_CLASS(EnableWhenVisible, engine::Behaviour)
public:
  // Tests against the game camera and switches the object when the answer changed.
  void CheckVisibility();
  // Whether the nodes' box overlaps the camera's view; false without nodes or camera.
  bool isVisibleTo(const engine::Camera* camera) const;
  // The decision on a box already in viewport coordinates centred on the view (-0.5..0.5).
  static bool overlapsView(engine::Vector2 min, engine::Vector2 max, float tolerance);

  std::vector<engine::Ref<engine::Transform>> nodes;  // transforms spanning the object
  float extraTolerance = 0.1f;                         // viewport fraction added on every side
};
