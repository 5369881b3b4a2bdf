/*
 * Makes the adjustment values loadable from scenes and nothing more: no method reads them, so the
 * referenced controller keeps its own settings whatever is entered here.
 */
#include "gameplay/camera/CameraControllerDesktopModifier.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(CameraControllerDesktopModifier) {
  r.field("cameraController", &CameraControllerDesktopModifier::cameraController);
  r.field("autoZoomBiasChange", &CameraControllerDesktopModifier::autoZoomBiasChange);
  r.field("minFovChange", &CameraControllerDesktopModifier::minFovChange);
  r.field("maxFovChange", &CameraControllerDesktopModifier::maxFovChange);
  r.field("offsetLowZoomChange", &CameraControllerDesktopModifier::offsetLowZoomChange);
  r.field("offsetHighZoomChange", &CameraControllerDesktopModifier::offsetHighZoomChange);
}
