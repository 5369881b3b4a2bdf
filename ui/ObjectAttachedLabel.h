#pragma once
// A label that follows a scene object on the canvas (a name over a pet, a value over a pick-up):
// each frame it moves to where the camera sees the object, drawn behind the canvas's other
// children, and hides once it has nothing to follow.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/core/CachedBehaviour.h"

class ObjectAttachedLabel : public CachedBehaviour {
  TW_CLASS(ObjectAttachedLabel, CachedBehaviour)
public:
  engine::Ref<engine::GameObject> attachedTo;
  engine::Ref<engine::Text> text;
  bool hideWhenNotAttached = true;
  // Keep the depth it had on the canvas instead of 0.
  bool useOriginalZ = true;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::Canvas> canvas;
  engine::Vector3 originalCanvasPos;

  void start() override;
  void update() override;
  // Follows the object on that canvas as that camera sees it; nothing without canvas or camera.
  void attachTo(engine::Canvas* onCanvas, engine::Camera* byCamera, engine::GameObject* object);
  void deattach();
};
