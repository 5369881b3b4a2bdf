#pragma once
// Enlarges a sprite so that it covers a camera's view: a background drawn for a 9:16 screen
// leaves strips at the edges of a taller or wider one (and of the larger view a game camera
// takes there). Each late update it scales the object from the scale it was made with by
// the least factor (never below 1) that makes the sprite's drawn part reach every edge of
// the view on the chosen axes; with `keepAspect` one factor serves both axes. The sprite is
// scaled about its pivot; an orthographic camera without rotation is assumed.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class SpriteRenderer;

class CoverCameraView : public Behaviour {
  TW_CLASS(CoverCameraView, Behaviour)
public:
  Ref<Camera> camera;        // the view to cover; empty: the nearest camera above, else the main one
  bool width = true;         // reach the left and right edges
  bool height = true;        // reach the top and bottom edges
  bool keepAspect = true;    // one factor for both axes (the larger one)

  void awake() override;
  void lateUpdate() override;
  // Applies the cover now (lateUpdate does it every frame).
  void cover();

private:
  Vector3 _baseScale = Vector3::one();
  // The first sprite renderer on the object, as last found: it stays the first while it
  // exists, since added components go last.
  Ref<SpriteRenderer> _renderer;
};

}  // namespace engine
