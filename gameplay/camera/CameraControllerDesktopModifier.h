#pragma once
// Adjustments of a follow camera for desktop builds of the phone game; this build is the phone
// game, so its start step changes nothing.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "gameplay/camera/CameraController2D.h"

class CameraControllerDesktopModifier : public engine::Behaviour {
  TW_CLASS(CameraControllerDesktopModifier, engine::Behaviour)
public:
  engine::Ref<CameraController2D> cameraController;  // the adjusted camera
  // Changes a desktop build would add to the controller's settings; kept from the scene files.
  float autoZoomBiasChange = 0.0f;       // added to the auto zoom bias
  float minFovChange = 0.0f;             // added to the smallest field of view
  float maxFovChange = 0.0f;             // added to the largest field of view
  engine::Vector3 offsetLowZoomChange;   // added to the offset when zoomed in
  engine::Vector3 offsetHighZoomChange;  // added to the offset when zoomed out
};
