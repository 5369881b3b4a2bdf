#pragma once
// The root of a UI tree: where its graphics are drawn (over the screen, in front of a camera
// or in the world), in which order against other canvases, and the scale between canvas
// units and screen pixels. A canvas below another one draws with its root unless it
// overrides the sorting.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UICast.h"

namespace engine {

class Camera;
class CanvasScaler;
class GameObject;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public UIBehaviour {
  TW_CLASS(Canvas, UIBehaviour)
public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;  // where the canvas is drawn
  Ref<Camera> worldCamera;          // camera of a camera-space canvas (and events of a world one)
  float planeDistance = 100.0f;     // camera-space canvas distance in front of its camera
  int sortingOrder = 0;             // order among canvases of one sorting layer; higher on top
  std::string sortingLayerName = "Default";  // sorting layer of the canvas's draw commands
  bool overrideSorting = false;     // a nested canvas sorts on its own instead of with its root
  float referencePixelsPerUnit = 100.0f;  // sprite pixels per canvas unit (a scaler sets it)

  // Screen pixels per canvas unit: a root's rectangle is the screen size divided by it.
  float scaleFactor() const { return _scaleFactor; }
  void setScaleFactor(float f);

  // The nearest enabled canvas on the object or above it; null when there is none.
  static Canvas* findFor(const GameObject* object);
  // The outermost enabled canvas above (or this one).
  Canvas* rootCanvas() const;
  bool isRootCanvas() const;
  // Whether it draws its own commands (a root, or a nested canvas with overrideSorting).
  bool drawsItself() const { return isRootCanvas() || overrideSorting; }
  // The canvas that decides this one's sorting (itself or its root).
  const Canvas* sortingCanvas() const { return drawsItself() ? this : rootCanvas(); }
  int sortingLayerValue() const;
  // The camera whose screen this canvas is seen through; null for overlays.
  Camera* eventCamera() const;
  // A world point of this canvas's tree in screen pixels (bottom-left origin).
  Vector2 worldToScreen(Vector3 world) const;
  // Screen pixels of the canvas's camera (or of the screen).
  static Vector2 screenSize();

  // Enabled canvases, in the order they were enabled.
  static const std::vector<Canvas*>& enabledCanvases();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

private:
  friend class LayoutRebuilder;
  // Places a screen-space root over the screen: rectangle, position, scale. True when the
  // rectangle changed (the tree then needs a layout pass).
  bool placeRoot();
  void addHook();
  void removeHook();

  float _scaleFactor = 1.0f;
  int _hook = -1;
  KeptComponent<CanvasScaler> _scaler;  // the layout pass's lookup of the scaler beside it
};

}  // namespace engine
